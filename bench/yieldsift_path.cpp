// yieldsift_path.cpp - the extractor's line loop on one forced path, so that
// bench/yieldsift.sh times each path the processor has: standard input to
// standard output, as yieldsift runs it, with the masks of PATH (forced_path.h).
// usage: yieldsift_path PATH [-L] [-Z MAXLINESIZE]
// Exits with 3 when this processor lacks PATH, with 2 on a bad command line.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "forced_path.h"
#include "line_loop.h"

int main(int argc, char **argv) {
  if (argc < 2)
    return 2;
  line_loop_settings settings = {4096, '\n', '\n', 0, nullptr};
  if (!forced_path(argv[1], &settings.masks)) {
    fprintf(stderr, "yieldsift_path: no path %s here\n", argv[1]);
    return 3;
  }
  for (int i = 2; i < argc; i++) {
    if (strcmp(argv[i], "-L") == 0)
      settings.separator = ' ';
    else if (strcmp(argv[i], "-Z") == 0 && i + 1 < argc)
      settings.max_line_size = strtoul(argv[++i], nullptr, 10);
    else
      return 2;
  }
  return line_loop_run(stdin, stdout, &settings);
}
