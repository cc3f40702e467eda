// fieldprobe_on.cpp - fieldprobe on a path named on its command line, for the
// benchmarks that time each path: fieldprobe_on PATH SPEC..., PATH one of the
// names of the masks' paths (portable, sse2, avx2, avx512) or exact. Exits 2
// when this processor lacks the path; otherwise runs as fieldprobe does.
#include <stdio.h>
#include <string.h>

#include "byte_masks.h"
#include "fieldprobe.h"

int main(int argc, char **argv) {
  if (argc < 2) {
    fputs("usage: fieldprobe_on PATH SPEC...\n", stderr);
    return 2;
  }
  fieldprobe_settings settings = {nullptr, 0};
  if (strcmp(argv[1], "exact") != 0) {
    for (int path = 0; path < byte_mask_paths && !settings.masks; path++) {
      const byte_mask_ops *masks = byte_mask_ops_of((byte_mask_path)path);
      if (masks && strcmp(masks->name, argv[1]) == 0)
        settings.masks = masks;
    }
    if (!settings.masks) {
      fprintf(stderr, "fieldprobe_on: no path %s on this processor\n", argv[1]);
      return 2;
    }
  }
  argv[1] = argv[0];
  return fieldprobe_run(argc - 1, argv + 1, stdin, stdout, &settings);
}
