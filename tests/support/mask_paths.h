// mask_paths.h - the paths of the byte masks that this build has, as the
// parameters of the suites that run once on each, named as the paths name
// themselves (byte_mask_ops.name). The suites of the fast rooms run each path
// with each copy of the rooms' scans (byte_mask_copy_of()), the copy built for
// the bit instructions named with "_bits". A path or a copy the processor lacks
// is still a parameter: its tests skip (MASK_PATH_SKIP, MaskPathSuite).
#ifndef TESTS_SUPPORT_MASK_PATHS_H
#define TESTS_SUPPORT_MASK_PATHS_H

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "byte_masks.h"

// A path of the masks and the copy of the rooms' scans beside it.
struct mask_path_copy {
  byte_mask_path path;
  bool bits;  // the copy built for the bit instructions
};

// How gtest shows a parameter: its path's name ("none" past the paths), then
// "_bits" for the copy built for the bit instructions.
inline void PrintTo(const mask_path_copy &copy, std::ostream *os) {
  const char *name = byte_mask_path_name(copy.path);
  *os << (name ? name : "none") << (copy.bits ? "_bits" : "");
}

// Every path this build has, from the portable one up, with the baseline's scans.
inline std::vector<mask_path_copy> mask_paths_built() {
  std::vector<mask_path_copy> paths;
  for (int path = 0; path < byte_mask_paths; path++)
    if (byte_mask_path_name((byte_mask_path)path))
      paths.push_back({(byte_mask_path)path, false});
  return paths;
}

// Every path this build has, each with either copy of the rooms' scans (on
// x86-64, where the second copy is built).
inline std::vector<mask_path_copy> mask_copies_built() {
  std::vector<mask_path_copy> copies;
  for (mask_path_copy path : mask_paths_built()) {
    copies.push_back(path);
#if defined(BYTE_MASK_BIT_INSTRUCTIONS)
    copies.push_back({path.path, true});
#endif
  }
  return copies;
}

// The test name of a path and a copy: the path's own name, then "_bits" for the
// copy built for the bit instructions.
inline std::string mask_path_test_name(const testing::TestParamInfo<mask_path_copy> &param) {
  return std::string(byte_mask_path_name(param.param.path)) + (param.param.bits ? "_bits" : "");
}

// Skips the running test when the processor lacks copy; used as
// `masks = byte_mask_copy_of(copy.path, copy.bits); if (!masks) MASK_PATH_SKIP(copy);`.
#define MASK_PATH_SKIP(copy)                                                            \
  GTEST_SKIP() << "this processor lacks the " << byte_mask_path_name((copy).path)       \
               << ((copy).bits ? " path or the bit instructions" : " path")             \
               << " (AVX2, AVX-512BW, BMI1, BMI2 and POPCNT need a processor that has " \
                  "them)"

// The fixture of a suite over mask_paths_built() or mask_copies_built(): masks is
// the functions of the path and the copy, and each test skips where the
// processor lacks them.
class MaskPathSuite : public testing::TestWithParam<mask_path_copy> {
 protected:
  void SetUp() override {
    masks = byte_mask_copy_of(GetParam().path, GetParam().bits);
    if (!masks)
      MASK_PATH_SKIP(GetParam());
  }
  const byte_mask_ops *masks = nullptr;
};

#endif  // TESTS_SUPPORT_MASK_PATHS_H
