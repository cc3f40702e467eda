// output_words_test.cpp - the number recogniser against the grammar's own examples,
// the run-wide value count at its limit, and the words decided from byte masks
// against extract_output_values() on every path.
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "output_masks.h"
#include "output_words.h"

TEST(OutputWords, IsNumberFollowsTheGrammar) {
  // Every example the grammar of OUTPUT values names, accepted and rejected, and the
  // bytes it puts in no class.
  struct {
    const char *word;
    int number;
  } rows[] = {
      {"5", 1},      {"-5", 1},      {"+5", 1},      {"5.", 1},      {"5.25", 1},
      {".25", 1},    {"-.25", 1},    {"1.e5", 1},    {"1.5E-3", 1},  {".5e+2", 1},
      {"1.0e-3", 1}, {".5E+2", 1},   {"007.500", 1},
      {"1e5", 0},    {"1e-3", 0},    {".", 0},       {"+", 0},       {"-", 0},
      {"+.", 0},     {"-.", 0},      {"1.5e", 0},    {"1.5e+", 0},   {"--1", 0},
      {"1.2.3", 0},  {"0x10", 0},    {"inf", 0},     {"nan", 0},     {"1,5", 0},
      {"", 0},       {"5\r", 0},     {"5\x80", 0},   {"\xff", 0},    {"1.5e3x", 0},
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

TEST(OutputMasks, MaskedIsNumberAgreesWithIsNumberOnEveryShortWord) {
  // Every word of up to six bytes over the bytes that matter to the grammar and
  // one that is in no class: 8^1 + ... + 8^6 words.
  static const char alphabet[] = "09.eE+-x";
  for (unsigned length = 1; length <= 6; length++) {
    unsigned words = 1;
    for (unsigned i = 0; i < length; i++)
      words *= 8;
    for (unsigned n = 0; n < words; n++) {
      char word[8] = {};
      uint64_t non_number = 0, point = 0, sign = 0, exponent = 0;
      for (unsigned i = 0, rest = n; i < length; i++, rest /= 8) {
        word[i] = alphabet[rest % 8];
        uint64_t bit = (uint64_t)1 << i;
        non_number |= word[i] == 'x' ? bit : 0;
        point |= word[i] == '.' ? bit : 0;
        sign |= word[i] == '+' || word[i] == '-' ? bit : 0;
        exponent |= word[i] == 'e' || word[i] == 'E' ? bit : 0;
      }
      // The bits past the word are noise that must not count.
      uint64_t past = ~(uint64_t)0 << length;
      ASSERT_EQ(masked_is_number(non_number | (past & 0x5555555555555555),
                                 point | (past & 0x2222222222222222), sign | (past & 0x8888888888888888),
                                 exponent | (past & 0x1111111111111111), length),
                is_number(word) == 1)
          << "word \"" << word << "\"";
    }
  }
}

// The bytes written for text by extract_output_values() or masked_output_values().
struct words_result {
  bool decided;
  std::string out;
  int count;
};

static words_result extract_words(const std::string &text, const byte_mask_ops *ops, int count) {
  value_count = count;
  char *bytes = nullptr;
  size_t length = 0;
  FILE *out = open_memstream(&bytes, &length);
  words_result result = {true, "", 0};
  if (ops) {
    // The masks may read 64 bytes past the text.
    std::string padded = text + std::string(64, 'x');
    result.decided = masked_output_values(ops, out, padded.data(), text.size(), ' ', '\n');
  } else {
    std::string copy = text;
    testing::internal::CaptureStderr();
    extract_output_values(out, 1, copy.data(), ' ', '\n');
    testing::internal::GetCapturedStderr();
  }
  fclose(out);
  result.out = std::string(bytes, length);
  result.count = value_count;
  free(bytes);
  return result;
}

class OutputMasks : public testing::TestWithParam<byte_mask_path> {};

TEST_P(OutputMasks, DecidedLinesWriteWhatExtractOutputValuesWrites) {
  const byte_mask_ops *ops = byte_mask_ops_of(GetParam());
  if (!ops)
    GTEST_SKIP() << "this build or processor lacks the path (AVX2 and AVX-512BW need a processor "
                    "that has them)";
  // Lines of number shapes, damaged ones, colon words, quoting characters, NUL,
  // CR and 0xFF bytes, long words and runs of blanks across the groups.
  static const char *const words[] = {
      "5", "-5", "+.5", "5.", "1.e5", "1.5E-3", ".5e+2", "1e5", "1.5e", "--1", "1.2.3", ".",
      "-", ":a:", "::", ":", ":a:b:", ":abc", "'q", "\"q", "\\4", "`x", "x'y", "5\r", ":a:\r",
      "\xff", "7\xff", "a\0b", "12345678901234567890123456789012345678901234567890.1234567890123",
      "123456789012345678901234567890123456789012345678901234567890.1234", "0.000001", "-0"};
  static const char *const gaps[] = {" ", "\t", "  ", " \t ", "                                "
                                                               "                                  "};
  std::mt19937 random(99);
  int decided = 0;
  for (int round = 0; round < 20000; round++) {
    std::string text;
    int count = (int)(random() % 12);
    if (random() % 4 == 0)
      text += gaps[random() % 5];
    for (int i = 0; i < count; i++) {
      const char *word = words[random() % (sizeof words / sizeof words[0])];
      text += word[0] == 'a' ? std::string("a\0b", 3) : std::string(word);
      text += gaps[random() % 5];
    }
    if (random() % 10 == 0)
      text += std::string("1\0002", 3);
    text += '\n';
    int start_count = round % 3 == 0 ? 0 : (round % 3 == 1 ? 5 : INT_MAX - 1);
    words_result masked = extract_words(text, ops, start_count);
    if (!masked.decided) {
      EXPECT_EQ(masked.out, "");
      EXPECT_EQ(masked.count, start_count);
      continue;
    }
    decided++;
    words_result exact = extract_words(text, nullptr, start_count);
    ASSERT_EQ(masked.out, exact.out) << "text " << testing::PrintToString(text);
    ASSERT_EQ(masked.count, exact.count) << "text " << testing::PrintToString(text);
  }
  // Most lines are decided; the rest went to the exact path.
  EXPECT_GT(decided, 2000);
}

// The test's name for a path.
static std::string mask_path_name(const testing::TestParamInfo<byte_mask_path> &param) {
  static const char *const names[] = {"portable", "sse2", "avx2", "avx512"};
  return names[param.param];
}

INSTANTIATE_TEST_SUITE_P(Paths, OutputMasks,
                         testing::Values(byte_mask_portable, byte_mask_sse2, byte_mask_avx2,
                                         byte_mask_avx512),
                         mask_path_name);
