// trace_test.cpp - seed mix-in, saturating conversions and the value writers.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "trace.h"

TEST(Trace, MixinOfAbcTriplesTheFirstDigestWord) {
  // SHA-1("abc") begins a9 99 3e 36 47 06 81 6a (the standard's test vector).
  EXPECT_EQ(seed_mixin("abc"), 3 * 0x6a810647363e99a9ull);
  EXPECT_EQ(seed_mixin("abc"), 4576522355106106619ull);
  EXPECT_NE(seed_mixin("-"), seed_mixin("abd"));
}

TEST(Trace, ConversionsSaturateAndTakeNanToZero) {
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
  for (const auto &row : rows) {
    EXPECT_EQ(saturate_int32(row.x), row.i32) << row.x;
    EXPECT_EQ(saturate_uint32(row.x), row.u32) << row.x;
    EXPECT_EQ(saturate_int64(row.x), row.i64) << row.x;
  }
}

// Returns what writer writes for the value at value.
static std::string written(trace_writer writer, const void *value) {
  char *text = nullptr;
  size_t size = 0;
  FILE *mem = open_memstream(&text, &size);
  writer(mem, value);
  fclose(mem);
  std::string bytes(text, size);
  free(text);
  return bytes;
}

TEST(Trace, WritersProduceTheFourLayouts) {
  double d = 4.654;
  int32_t i = -17;
  EXPECT_EQ(written(write_text_double, &d), "4.65400000000000\n");
  EXPECT_EQ(written(write_text_int, &i), "-17\n");
  EXPECT_EQ(written(write_binary_double, &d), std::string((const char *)&d, 8));
  EXPECT_EQ(written(write_binary_int, &i), std::string((const char *)&i, 4));
  double three = 3;
  EXPECT_EQ(written(write_text_double, &three), "3.00000000000000\n");
}
