// saturate_test.cpp - the saturating conversions at and beyond their bounds.
#include <math.h>
#include <stdint.h>

#include <gtest/gtest.h>

#include "saturate.h"

// Fractions are dropped toward zero before the bounds matter: -2147483648.9 becomes exactly
// INT32_MIN, and 2147483647.5 still fits uint32_t as 2147483647. Negative values clamp to 0 in the
// unsigned column.
TEST(Saturate, ConversionsSaturateAndTakeNanToZero) {
  struct {
    double x;
    int32_t i32;
    uint32_t u32;
    int64_t i64;
  } rows[] = {
      {2.9, 2, 2, 2},
      {-2.9, -2, 0, -2},
      {NAN, 0, 0, 0},
      {INFINITY, INT32_MAX, UINT32_MAX, INT64_MAX},
      {-INFINITY, INT32_MIN, 0, INT64_MIN},
      {2147483647.5, INT32_MAX, 2147483647u, 2147483647},
      {-2147483648.9, INT32_MIN, 0, -2147483648},
      {4294967295.0, INT32_MAX, UINT32_MAX, 4294967295},
      {4294967296.0, INT32_MAX, UINT32_MAX, 4294967296},
      {1e19, INT32_MAX, UINT32_MAX, INT64_MAX},
      {-1e19, INT32_MIN, 0, INT64_MIN},
  };
  // Each input passes through all three widths, so 4294967296.0, which is 2^32, saturates both
  // 32-bit results yet stays exact in 64 bits.
  for (const auto &row : rows) {
    EXPECT_EQ(saturate_int32(row.x), row.i32) << row.x;
    EXPECT_EQ(saturate_uint32(row.x), row.u32) << row.x;
    EXPECT_EQ(saturate_int64(row.x), row.i64) << row.x;
  }
}
