// parsing_test.cpp - the parse_x_* helpers against what sscanf documents.
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "parsing.h"

// Runs f with standard error sent to a temporary file; returns what it received.
template <typename F> static std::string captured_stderr(F f) {
  // Text already buffered for standard error goes to the real destination first; otherwise it
  // would land in the temporary file.
  fflush(stderr);
  FILE *tmp = tmpfile();
  int saved = dup(2);
  // Descriptor 2 itself is redirected, so output through stderr and direct writes to the
  // descriptor are both caught; saved keeps the old target open.
  dup2(fileno(tmp), 2);
  f();
  // This flush must precede the restoring dup2(), or buffered output of f would escape to the real
  // standard error.
  fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::string text;
  // Descriptor 2 was a duplicate sharing tmp's file offset, which now stands after the captured
  // text.
  rewind(tmp);
  // c is an int so that a 0xff byte stays distinct from EOF.
  for (int c; (c = getc(tmp)) != EOF;)
    text += (char)c;
  fclose(tmp);
  return text;
}

TEST(Parsing, UlongTakesWhatSscanfTakes) {
  struct {
    const char *word;
    unsigned long value;
  } rows[] = {
      {"10k", 10},                     // trailing characters ignored
      {"0x10", 0},                     // decimal: the scan stops at the x
      {"-1", 18446744073709551615ul},  // negated modulo 2^64
      {"  42", 42},                    // leading white space skipped
      {"18446744073709551615", 18446744073709551615ul},
  };
  for (const auto &row : rows) {
    // No row expects 7, so a parser that returns 1 without storing a value is noticed.
    unsigned long out = 7;
    std::string err = captured_stderr([&] { EXPECT_EQ(parse_ulong(row.word, &out, "n"), 1); });
    EXPECT_EQ(out, row.value) << row.word;
    EXPECT_EQ(err, "") << row.word;
  }
}

// The limit applies to the digits before the sign: -18446744073709551615 is read as 2^64 - (2^64 -
// 1) = 1, while one more is refused although its negation modulo 2^64 would be 0.
TEST(Parsing, UlongInRangeRefusesOnlyMagnitudesAbove2To64Less1) {
  // strtoul's documented range error: ULONG_MAX and ERANGE past 2^64 - 1, either sign.
  struct {
    const char *word;
    int result;
    unsigned long value;  // when read
  } rows[] = {
      {"18446744073709551615", 1, 18446744073709551615ul},
      {"-18446744073709551615", 1, 1},  // negated modulo 2^64
      {"-1", 1, 18446744073709551615ul},
      {"10k", 1, 10},
      {"18446744073709551616", 0, 0},
      {"-18446744073709551616", 0, 0},
      {"99999999999999999999999x", 0, 0},
      {"x", 0, 0},
  };
  for (const auto &row : rows) {
    unsigned long out = 7;
    int result = -1;
    std::string err =
        captured_stderr([&] { result = parse_ulong_in_range(row.word, &out, "seed"); });
    EXPECT_EQ(result, row.result) << row.word;
    // Refused rows carry a placeholder value of 0; what out holds after a refusal is not checked.
    if (row.result) {
      EXPECT_EQ(out, row.value) << row.word;
      EXPECT_EQ(err, "") << row.word;
    } else {
      EXPECT_EQ(err,
                std::string("error parsing a(n) unsigned long from '") + row.word + "' for seed\n");
    }
  }
}

TEST(Parsing, DecimalDigitsTakeOnlyDigitsUpTo2To64Less1) {
  struct {
    const char *word;
    int result;
    uint64_t value;  // when read
  } rows[] = {
      {"0", 1, 0},
      {"007", 1, 7},
      {"2147483646", 1, 2147483646},
      {"18446744073709551615", 1, 18446744073709551615u},
      {"18446744073709551616", 0, 0},
      {"99999999999999999999999", 0, 0},
      {"", 0, 0},
      {"10k", 0, 0},
      {"1e6", 0, 0},
      {" 5", 0, 0},
      {"5 ", 0, 0},
      {"+5", 0, 0},
      {"-1", 0, 0},
      {"0x10", 0, 0},
  };
  for (const auto &row : rows) {
    uint64_t out = 7;
    int result = -1;
    std::string err = captured_stderr([&] { result = parse_decimal_digits(row.word, &out); });
    EXPECT_EQ(result, row.result) << "'" << row.word << "'";
    EXPECT_EQ(out, row.result ? row.value : 7u) << "'" << row.word << "'";
    EXPECT_EQ(err, "") << row.word;
  }
}

// One variable serves all the calls, and each expected value differs from the one before it, so a
// call that stored nothing would show.
TEST(Parsing, DoubleAcceptsExponentsInfinitiesAndNan) {
  double out = 0;
  EXPECT_EQ(parse_double("1e3", &out, "x"), 1);
  EXPECT_EQ(out, 1000.0);
  EXPECT_EQ(parse_double("4.5x", &out, "x"), 1);
  EXPECT_EQ(out, 4.5);
  // Hexadecimal floating form, unlike the decimal-only integer case: 1 * 2^4 = 16.
  EXPECT_EQ(parse_double("0x1p4", &out, "x"), 1);
  EXPECT_EQ(out, 16.0);
  EXPECT_EQ(parse_double("inf", &out, "x"), 1);
  EXPECT_TRUE(isinf(out) && out > 0);
  EXPECT_EQ(parse_double("nan", &out, "x"), 1);
  // NaN compares unequal even to itself, so equality cannot test it.
  EXPECT_TRUE(isnan(out));
}

TEST(Parsing, FailureNamesTypeWordAndLabel) {
  struct {
    const char *expected;
    // The lambdas capture nothing, which lets them convert to plain function pointers and share
    // one table despite their different output types.
    int (*call)();
  } rows[] = {
      {"error parsing a(n) double from 'abc' for mean\n",
       [] {
         double d;
         return parse_double("abc", &d, "mean");
       }},
      {"error parsing a(n) int from '' for width\n",
       [] {
         int i;
         return parse_int("", &i, "width");
       }},
      {"error parsing a(n) unsigned from ' ' for n\n",
       [] {
         unsigned u;
         return parse_unsigned(" ", &u, "n");
       }},
      {"error parsing a(n) unsigned long from 'x' for seed\n",
       [] {
         unsigned long u;
         return parse_ulong("x", &u, "seed");
       }},
      {"error parsing a(n) size_t from '-' for MAXLINESIZE\n",
       [] {
         size_t z;
         return parse_size_t("-", &z, "MAXLINESIZE");
       }},
      {"error parsing a(n) char from '' for letter\n",
       [] {
         char c;
         return parse_char("", &c, "letter");
       }},
  };
  for (const auto &row : rows) {
    // Starting at 1 means the 0 expected below must come from the call.
    int result = 1;
    EXPECT_EQ(captured_stderr([&] { result = row.call(); }), row.expected);
    EXPECT_EQ(result, 0) << row.expected;
  }
}

// The %c conversion skips no white space, whereas the numeric ones do.
TEST(Parsing, CharTakesTheFirstByteEvenABlank) {
  char c = 'x';
  EXPECT_EQ(parse_char(" b", &c, "c"), 1);
  EXPECT_EQ(c, ' ');
}

TEST(Parsing, NoLabelIsSilentAndAStreamTakesTheMessage) {
  int i;
  EXPECT_EQ(captured_stderr([&] { EXPECT_EQ(parse_int("z", &i, nullptr), 0); }), "");
  char *text = nullptr;
  size_t size = 0;
  FILE *mem = open_memstream(&text, &size);
  std::string err =
      captured_stderr([&] { EXPECT_EQ(parse_x_int("z", "%d", &i, "width", mem), 0); });
  // Closing the memory stream brings text and size up to date; the buffer stays the caller's to
  // free.
  fclose(mem);
  EXPECT_EQ(err, "");
  EXPECT_STREQ(text, "error parsing a(n) int from 'z' for width\n");
  free(text);
}

TEST(ParsingDeathTest, AbsentWordIsTheCheckStopBuf) {
  double d;
  // The statement runs in a child process, so its exit with status 2 leaves the test program
  // running.
  EXPECT_EXIT(parse_x_double(nullptr, "%lf", &d, "mean", nullptr), testing::ExitedWithCode(2),
              "parse_x_double: check failed: buf\n");
}
