// fixed_format_test.cpp - fixed_format_14() against the C library's printf.
#include <float.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixed_format.h"
#include "value_samples.h"

// Expects fixed_format_14() to write what snprintf("%.14f") writes for every
// value; names the first few that differ by their exact hexadecimal form.
static void expect_printf_bytes(const std::vector<double> &values) {
  // Exactly the promised room, on the heap, so the sanitizer build sees any
  // byte written past it.
  std::vector<char> buf(fixed_format_14_max);
  char expected[fixed_format_14_max + 1];
  int failures = 0;
  for (double x : values) {
    int length = snprintf(expected, sizeof expected, "%.14f", x);
    std::string got(buf.data(), fixed_format_14(buf.data(), x));
    if (got != std::string(expected, (size_t)length)) {
      ADD_FAILURE() << "value " << std::hexfloat << x << ": printf " << expected << ", got "
                    << got;
      if (++failures == 10)
        return;
    }
  }
}

TEST(FixedFormat, EdgesReadAsPrintfWritesThem) {
  std::vector<double> values;
  samples_double_edges(values);
  expect_printf_bytes(values);
}

TEST(FixedFormat, RandomSamplesReadAsPrintfWritesThem) {
  std::vector<double> values;
  samples_double_random(20261220, 250000, values);
  expect_printf_bytes(values);
}

TEST(FixedFormat, SignsAndSpecialValuesAsTheCLibraryPrintsThem) {
  // Written out from glibc's printf("%.14f").
  struct {
    double x;
    const char *text;
  } rows[] = {
      {-0.0, "-0.00000000000000"},
      {-1e-300, "-0.00000000000000"},
      {-4.9e-15, "-0.00000000000000"},
      {-5.1e-15, "-0.00000000000001"},
      {0.5, "0.50000000000000"},
      {INFINITY, "inf"},
      {-INFINITY, "-inf"},
      {NAN, "nan"},
      {-NAN, "-nan"},
      {0x1.5555555555555p-15, "0.00004069010417"},
      {0x1p+64, "18446744073709551616.00000000000000"},
  };
  char buf[fixed_format_14_max];
  for (const auto &row : rows)
    EXPECT_EQ(std::string(buf, fixed_format_14(buf, row.x)), row.text) << row.text;
}

TEST(FixedFormat, LargestTextFillsTheRoomExactly) {
  char buf[fixed_format_14_max];
  EXPECT_EQ(fixed_format_14(buf, -DBL_MAX), fixed_format_14_max);
}
