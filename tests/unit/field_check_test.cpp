// field_check_test.cpp - the checks of single fields on the input: what each
// kind passes, where its scan stops, and the report of a field that fails.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "field_check.h"
#include "field_spec.h"
#include "line_input.h"
#include "line_input_streams.h"

// Checks the field at the start of text against the spec word the way the
// line loop does. When the field passes, writes "CONSUMED|LEFT" on standard
// error (the bytes the scan recorded, the bytes it left unread) and exits 0.
static void check_field(const std::string &text, const char *word) {
  field_spec spec;
  parse_spec(&spec, word);
  start_accepting();
  FILE *in = stream_of(text);
  if (spec.family == family_real)
    check_real_field(&spec, 1, in);
  else
    check_integer_field(&spec, 1, in);
  const std::string consumed = accepted_bytes();
  fprintf(stderr, "%s|%s", consumed.c_str(), rest_of(in).c_str());
  exit(0);
}

struct field_case {
  std::string text;
  const char *word;
  // "CONSUMED|LEFT" when the field passes, else the first line of the report.
  std::string outcome;
};

static void expect_outcomes(const field_case *rows, size_t count) {
  for (size_t i = 0; i < count; i++) {
    const field_case &row = rows[i];
    if (row.outcome[0] == '\n')
      EXPECT_EXIT(check_field(row.text, row.word), testing::ExitedWithCode(1),
                  testing::StartsWith(row.outcome))
          << "'" << row.text << "' with '" << row.word << "'";
    else
      EXPECT_EXIT(check_field(row.text, row.word), testing::ExitedWithCode(0),
                  testing::Eq(row.outcome))
          << "'" << row.text << "' with '" << row.word << "'";
  }
}

static std::string report(size_t column, const char *text) {
  return "\nfieldprobe error:1:" + std::to_string(column) + ": " + text + "\n";
}

TEST(FieldCheckDeathTest, IntegerKindsOnTheirFields) {
  const char *const i1 = "integer value has no digits.";
  const char *const i2 = "negative integer value not allowed by spec.";
  const char *const i3 = "negative or non-positive value expected by spec.";
  const char *const i4 = "non-zero value expected by spec.";
  // Each field followed by a blank, which the scan must leave unread; null is a pass.
  struct {
    const char *field;
    const char *d, *U, *N, *u, *n;
  } rows[] = {
      {"5", nullptr, nullptr, i3, nullptr, i3},
      {"+5", nullptr, nullptr, i3, nullptr, i3},
      {"007", nullptr, nullptr, i3, nullptr, i3},
      {"-5", nullptr, i2, nullptr, i2, nullptr},
      {"0", nullptr, i4, i3, nullptr, nullptr},
      {"+0", nullptr, i4, i3, nullptr, nullptr},
      {"000", nullptr, i4, i3, nullptr, nullptr},
      {"-0", nullptr, i2, i4, nullptr, nullptr},
      {"-", i1, i1, i1, i1, i1},
      {"+", i1, i1, i1, i1, i1},
  };
  for (const auto &row : rows) {
    const char *words[] = {"d", "U", "N", "u", "n"};
    const char *outcomes[] = {row.d, row.U, row.N, row.u, row.n};
    for (int k = 0; k < 5; k++) {
      const std::string text = std::string(row.field) + " 9";
      const field_case c = {
          text, words[k],
          outcomes[k] ? report(strlen(row.field), outcomes[k]) : std::string(row.field) + "| 9"};
      expect_outcomes(&c, 1);
    }
  }
}

TEST(FieldCheckDeathTest, IntegerScanStopsWhereTheNumberEnds) {
  const field_case rows[] = {
      {"12-3", "d", "12|-3"},
      {"-+5", "d", report(1, "integer value has no digits.")},
      {"x7", "d", report(0, "integer value has no digits.")},
      {"42", "U", "42|"},  // ends at end of input: nothing pushed back
      {"4\xff", "d", "4|\xff"},
  };
  expect_outcomes(rows, sizeof rows / sizeof rows[0]);
}

TEST(FieldCheckDeathTest, RealKindsOnTheirFields) {
  const field_case rows[] = {
      {"3.14", "F2", "3.14|"},
      {"3.14", "F3", report(4, "value has precision of 2, requires 3.")},
      {"3.140", "f3+", "3.140|"},
      {"12", "F1", report(2, "field is not in fixed decimal format.")},
      {".", "F1", report(1, "fixed decimal field has no digits.")},
      {"1.5e-3", "f4", "1.5e-3|"},
      {"1.5e-3", "F4", report(6, "field is not in fixed decimal format.")},
      {"1.5e-3", "S2", report(6, "field is not in scientific notation format.")},
      {"15e-4", "S2f4", "15e-4|"},
      {"1e", "S1", report(2, "scientific notation field has no exponent digits.")},
      {"0.00120", "s3", "0.00120|"},
      {"100", "s1", report(3, "value has 3 significant digits, requires 1.")},
      {"0.000", "s3", "0.000|"},
      {"0.0123", "f4s3", "0.0123|"},
      {"1.23e-2", "f4s3", "1.23e-2|"},
      {"5", "s2+", report(1, "value has 1 significant digits, requires at least 2.")},
      {"5.", "F1+", report(2, "value has precision of 0, requires at least 1.")},
      {"007.50", "s3", "007.50|"},
      {"12e-3", "S2", "12e-3|"},
      {"15e2", "f1", report(4, "value has precision of 0, requires 1.")},
      {"1.23e1", "f1", "1.23e1|"},
      // Fails both requirements: the precision is tested first.
      {"1.234", "F2s5", report(5, "value has precision of 3, requires 2.")},
      {"-", "", "-|"},
      {"-", "f1", report(1, "value has precision of 0, requires 1.")},
      {"1e5-3", "f53", "1e5-3|"},
      {"1e5-3", "S1", "1e5-3|"},
      {"e5", "S1", report(0, "field is not in scientific notation format.")},
  };
  expect_outcomes(rows, sizeof rows / sizeof rows[0]);
}

TEST(FieldCheckDeathTest, EFormatTakesWhatPercentEWrites) {
  // A mantissa with at least one digit, a point or none, a mark and at least
  // one exponent digit; the significant digits as s counts them.
  const char *const no_mark = "field is not in scientific notation format.";
  const char *const no_digits = "scientific notation field has no exponent digits.";
  const field_case rows[] = {
      {"8.017209e-01", "E7", "8.017209e-01|"},
      {"-8.017209E+300", "E7", "-8.017209E+300|"},
      {"12e-3", "E2", "12e-3|"},
      {".5e1", "E1", ".5e1|"},
      {"5.e0", "E1", "5.e0|"},
      {"1e5-3", "E1", "1e5-3|"},
      {"0.000000e+00", "E7", "0.000000e+00|"},  // all digits zero: no significant-digit test
      {"8.0172090e-01", "E7+", "8.0172090e-01|"},
      {"8.017209e-01 x", "E7", "8.017209e-01| x"},
      {"1.5e3.5", "E2", "1.5e3|.5"},
      // Cut after the mark, or no mark at all.
      {"8.017209e", "E7", report(9, no_digits)},
      {"1e", "E1", report(2, no_digits)},
      {"1e+", "E1", report(3, no_digits)},
      {"5.e", "E1", report(3, no_digits)},
      {"8.017209", "E7", report(8, no_mark)},
      {"5.", "E1", report(2, no_mark)},
      {"12", "E2", report(2, no_mark)},
      {".e5", "E1", report(1, no_mark)},  // a mark before any mantissa digit ends the scan
      {"e5", "E1", report(0, no_mark)},
      {"-", "E1", report(1, no_mark)},
      // The notation is tested first, then the precision, then the significant digits.
      {"8.01720e-01", "E7", report(11, "value has 6 significant digits, requires 7.")},
      {"8.01720e-01", "E7+", report(11, "value has 6 significant digits, requires at least 7.")},
      {"8.017209e-01", "E7f6", report(12, "value has precision of 7, requires 6.")},
      {"8.01720e-01", "E7f7", report(11, "value has precision of 6, requires 7.")},
      {"5.", "E1f1", report(2, no_mark)},
  };
  expect_outcomes(rows, sizeof rows / sizeof rows[0]);
}

TEST(FieldCheckDeathTest, RealScanStopsWhereTheNumberEnds) {
  const field_case rows[] = {
      {"1.2.3", "f1", "1.2|.3"}, {"1e5e", "", "1e5|e"},     {"1e5.", "", "1e5|."},
      {"-.5", "", "-.5|"},       {".-5", "", ".-5|"},       {"+-5", "", "+|-5"},
      {"1E+5+", "", "1E+5|+"},   {"1.5 x", "F1", "1.5| x"},
  };
  expect_outcomes(rows, sizeof rows / sizeof rows[0]);
}

TEST(FieldCheckDeathTest, HugeExponentsCountIn64BitsAndStopAtTheLargest) {
  // The precision of a negative exponent is counted in 64 bits: beyond 2^31 - 1
  // it never meets an exact requirement and is stated as computed; an exponent
  // of any length stops at 2^63 - 1, and so does the precision.
  const std::string nines(20, '9');
  const std::string millions(3000000, '1');
  const field_case rows[] = {
      {"1e" + nines, "f1", report(22, "value has precision of 0, requires 1.")},
      {"1e9223372036854775807", "f1", report(21, "value has precision of 0, requires 1.")},
      {"1.5e-" + nines, "f1",
       report(25, "value has precision of 9223372036854775807, requires 1.")},
      {"1e-9223372036854775807", "f1",
       report(22, "value has precision of 9223372036854775807, requires 1.")},
      {"1.5e-9223372036854775807", "f1",
       report(24, "value has precision of 9223372036854775807, requires 1.")},
      {"1e-9223372036854775806", "f1",
       report(22, "value has precision of 9223372036854775806, requires 1.")},
      {"1.5e-2147483647", "f1", report(15, "value has precision of 2147483648, requires 1.")},
      {"1e-3000000000", "f1", report(13, "value has precision of 3000000000, requires 1.")},
      {"1e-99999999999", "f2147483647",
       report(14, "value has precision of 99999999999, requires 2147483647.")},
      // 2^32 + 2147483647: a count cut to 32 bits would meet the requirement.
      {"1e-6442450943", "f2147483647",
       report(13, "value has precision of 6442450943, requires 2147483647.")},
      {"1e-2147483646", "f2147483647",
       report(13, "value has precision of 2147483646, requires 2147483647.")},
      {"1.5e-2147483646", "f2147483647", "1.5e-2147483646|"},
      {"1.5e-2147483646", "f2147483647+", "1.5e-2147483646|"},
      {"1e-99999999999", "f2147483647+", "1e-99999999999|"},
      {"1e-" + nines, "f2147483647+", "1e-" + nines + "|"},
      // A sign among the exponent's digits negates the whole exponent.
      {"1e99999-99999", "f1", report(13, "value has precision of 9999999999, requires 1.")},
      {millions, "s1", report(3000000, "value has 3000000 significant digits, requires 1.")},
      {"0." + millions, "f1+s3000000", "0." + millions + "|"},
  };
  expect_outcomes(rows, sizeof rows / sizeof rows[0]);
}

// Reads the bytes before a field as the line loop would, then checks the field.
static void check_after(const char *before_and_field, size_t before, const char *word) {
  field_spec spec;
  parse_spec(&spec, word);
  start_accepting();
  FILE *in = stream_of(before_and_field);
  for (size_t i = 0; i < before; i++)
    read_char(in);
  check_integer_field(&spec, 1, in);
  exit(0);
}

TEST(FieldCheckDeathTest, CompleteReportShowsTheLineAndTheCaret) {
  // The second field of "12 x7 5" has no digit; the caret stands under the
  // blank before it, column 3. The rest of the line is read to show it.
  EXPECT_EXIT(check_after("12 x7 5\nnext\n", 3, "d"), testing::ExitedWithCode(1),
              testing::Eq("\nfieldprobe error:1:3: integer value has no digits.\n"
                          "12 x7 5\n"
                          "  ^\n"));
}
