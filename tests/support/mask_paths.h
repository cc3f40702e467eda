// mask_paths.h - the paths of the byte masks that this build has, as the
// parameters of the suites that run once on each, named as the paths name
// themselves (byte_mask_ops.name). A path the processor lacks is still a
// parameter: its tests skip (MASK_PATH_SKIP, MaskPathSuite).
#ifndef TESTS_SUPPORT_MASK_PATHS_H
#define TESTS_SUPPORT_MASK_PATHS_H

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "byte_masks.h"

// Every path this build has, from the portable one up.
inline std::vector<byte_mask_path> mask_paths_built() {
  std::vector<byte_mask_path> paths;
  for (int path = 0; path < byte_mask_paths; path++)
    if (byte_mask_path_name((byte_mask_path)path))
      paths.push_back((byte_mask_path)path);
  return paths;
}

// The test name of a path: its own name.
inline std::string mask_path_test_name(const testing::TestParamInfo<byte_mask_path> &param) {
  return byte_mask_path_name(param.param);
}

// Skips the running test when the processor lacks path; used as
// `masks = byte_mask_ops_of(path); if (!masks) MASK_PATH_SKIP(path);`.
#define MASK_PATH_SKIP(path)                                               \
  GTEST_SKIP() << "this processor lacks the " << byte_mask_path_name(path) \
               << " path (AVX2 and AVX-512BW need a processor that has them)"

// The fixture of a suite over mask_paths_built(): masks is the path's
// operations, and each test skips where the processor lacks the path.
class MaskPathSuite : public testing::TestWithParam<byte_mask_path> {
 protected:
  void SetUp() override {
    masks = byte_mask_ops_of(GetParam());
    if (!masks)
      MASK_PATH_SKIP(GetParam());
  }
  const byte_mask_ops *masks = nullptr;
};

#endif  // TESTS_SUPPORT_MASK_PATHS_H
