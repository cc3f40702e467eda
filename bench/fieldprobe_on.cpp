// fieldprobe_on.cpp - fieldprobe on a path named on its command line, for the
// benchmarks that time each path: fieldprobe_on PATH SPEC..., PATH as
// forced_path.h reads it (portable, sse2, avx2, avx512, exact, ...). Exits 2
// when this processor lacks the path; otherwise runs as fieldprobe does.
#include <stdio.h>
#include <string.h>

#include "fieldprobe.h"
#include "forced_path.h"

int main(int argc, char **argv) {
  if (argc < 2) {
    fputs("usage: fieldprobe_on PATH SPEC...\n", stderr);
    return 2;
  }
  fieldprobe_settings settings = {nullptr, 0};
  if (!forced_path(argv[1], &settings.masks)) {
    fprintf(stderr, "fieldprobe_on: no path %s on this processor\n", argv[1]);
    return 2;
  }
  argv[1] = argv[0];
  return fieldprobe_run(argc - 1, argv + 1, stdin, stdout, &settings);
}
