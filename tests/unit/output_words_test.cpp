// output_words_test.cpp - the number recogniser against the grammar's own examples,
// and the run-wide value count at its limit. The fast room's words are held to
// these in yieldsift_whole_lines_test.cpp.
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "output_words.h"

TEST(OutputWords, IsNumberFollowsTheGrammar) {
  // Every example the grammar of OUTPUT values names, accepted and rejected, and the
  // bytes it puts in no class.
  struct {
    const char *word;
    int number;
  } rows[] = {
      {"5", 1},       {"-5", 1},   {"+5", 1},     {"5.", 1},    {"5.25", 1},   {".25", 1},
      {"-.25", 1},    {"1.e5", 1}, {"1.5E-3", 1}, {".5e+2", 1}, {"1.0e-3", 1}, {".5E+2", 1},
      {"007.500", 1}, {"1e5", 0},  {"1e-3", 0},   {".", 0},     {"+", 0},      {"-", 0},
      {"+.", 0},      {"-.", 0},   {"1.5e", 0},   {"1.5e+", 0}, {"--1", 0},    {"1.2.3", 0},
      {"0x10", 0},    {"inf", 0},  {"nan", 0},    {"1,5", 0},   {"", 0},       {"5\r", 0},
      {"5\x80", 0},   {"\xff", 0}, {"1.5e3x", 0},
  };
  for (const auto &row : rows)
    EXPECT_EQ(is_number(row.word), row.number) << "word \"" << row.word << "\"";
}

TEST(OutputWords, ValueCountStopsAtIntMaxAndLinesStillEnd) {
  // A run of more than INT_MAX values must neither overflow the count nor, wrapping
  // to 0, lose the terminator of later lines.
  value_count = INT_MAX;
  char *bytes = nullptr;
  size_t length = 0;
  FILE *out = open_memstream(&bytes, &length);
  ASSERT_NE(out, nullptr);
  char line[] = "7 8\n";
  EXPECT_EQ(extract_output_values(out, 1, line, ' ', '\n'), 0);
  fclose(out);
  EXPECT_EQ(std::string(bytes, length), "7 8\n");
  EXPECT_EQ(value_count, INT_MAX);
  free(bytes);
}
