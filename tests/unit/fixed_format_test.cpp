// fixed_format_test.cpp - fixed_format_14() against the C library's printf, in the
// form this machine runs and in the portable form.
#include <float.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixed_format.h"
#include "fixed_format_portable.h"
#include "value_samples.h"

typedef size_t (*formatter)(char *buf, double x);

// Each test runs on both forms of the formatter: the one this machine's build
// takes (SSE2 digits on x86-64) and the portable one.
static const struct {
  const char *name;
  formatter format;
} forms[] = {{"native", fixed_format_14}, {"portable", fixed_format_14_portable}};

// Expects fixed_format_14() to write what snprintf("%.14f") writes for every
// value; names the first few that differ by their exact hexadecimal form.
static void expect_printf_bytes(formatter format, const std::vector<double> &values) {
  // Exactly the promised room, on the heap, so the sanitizer build sees any
  // byte written past it.
  std::vector<char> buf(fixed_format_14_max);
  char expected[fixed_format_14_max + 1];
  int failures = 0;
  for (double x : values) {
    int length = snprintf(expected, sizeof expected, "%.14f", x);
    std::string got(buf.data(), format(buf.data(), x));
    if (got != std::string(expected, (size_t)length)) {
      ADD_FAILURE() << "value " << std::hexfloat << x << ": printf " << expected << ", got " << got;
      if (++failures == 10)
        return;
    }
  }
}

TEST(FixedFormat, EdgesReadAsPrintfWritesThem) {
  std::vector<double> values;
  samples_double_edges(values);
  for (const auto &form : forms) {
    SCOPED_TRACE(form.name);
    expect_printf_bytes(form.format, values);
  }
}

TEST(FixedFormat, RandomSamplesReadAsPrintfWritesThem) {
  std::vector<double> values;
  samples_double_random(20261220, 250000, values);
  for (const auto &form : forms) {
    SCOPED_TRACE(form.name);
    expect_printf_bytes(form.format, values);
  }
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
  for (const auto &form : forms)
    for (const auto &row : rows)
      EXPECT_EQ(std::string(buf, form.format(buf, row.x)), row.text)
          << form.name << ": " << row.text;
}

TEST(FixedFormat, LargestTextFillsTheRoomExactly) {
  char buf[fixed_format_14_max];
  for (const auto &form : forms)
    EXPECT_EQ(form.format(buf, -DBL_MAX), fixed_format_14_max) << form.name;
}
