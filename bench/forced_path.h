// forced_path.h - the masks that a benchmark tool's PATH word names: "exact"
// for none, a path's name (portable, sse2, avx2, avx512) for its functions as
// the programs pick them, or the name with "_baseline" or "_bits" for that path
// beside the rooms' scans of the baseline or of the bit instructions.
#ifndef BENCH_FORCED_PATH_H
#define BENCH_FORCED_PATH_H

#include <string.h>

#include "byte_masks.h"

// Sets *masks to the masks that word names and returns true; returns false when
// the word names none that this build and this processor have.
static inline bool forced_path(const char *word, const byte_mask_ops **masks) {
  *masks = nullptr;
  if (strcmp(word, "exact") == 0)
    return true;
  for (int path = 0; path < byte_mask_paths; path++) {
    const char *name = byte_mask_path_name((byte_mask_path)path);
    size_t length = name ? strlen(name) : 0;
    if (!name || strncmp(word, name, length) != 0)
      continue;
    const char *copy = word + length;
    if (*copy == '\0')
      *masks = byte_mask_ops_of((byte_mask_path)path);
    else if (strcmp(copy, "_baseline") == 0 || strcmp(copy, "_bits") == 0)
      *masks = byte_mask_copy_of((byte_mask_path)path, strcmp(copy, "_bits") == 0);
    if (*masks)
      return true;
  }
  return false;
}

#endif  // BENCH_FORCED_PATH_H
