// yieldsift_whole_lines_test.cpp - the extractor's fast room on its own, on
// every path of the masks: the lines it takes give the exact path's bytes and
// value count, it takes every line that draws no message and holds no NUL, and
// it leaves the others whole.
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "byte_masks.h"
#include "mask_paths.h"
#include "output_words.h"
#include "run_in_process.h"
#include "whole_lines.h"

// What whole_lines_take() did with some data.
struct taken {
  size_t bytes;
  whole_lines_stop stop;
  std::string out;
  int count;
};

// Runs whole_lines_take() on data from a value count of count, with 64 bytes of
// noise behind the data.
static taken take(const byte_mask_ops *masks, const std::string &data, char separator, int count) {
  std::string padded = data + std::string(64, '\n');
  std::vector<char> written(whole_lines_room(data.size()));
  char *bytes = nullptr;
  size_t length = 0;
  FILE *out = open_memstream(&bytes, &length);
  whole_lines_run run = {masks, 4095, separator, '\n', out, written.data(), 0};
  value_count = count;
  taken result;
  result.bytes = whole_lines_take(&run, padded.data(), data.size(), &result.stop);
  fclose(out);
  result.out = std::string(bytes, length);
  result.count = value_count;
  free(bytes);
  EXPECT_EQ(run.line_number,
            (unsigned long)std::count(data.begin(), data.begin() + result.bytes, '\n'));
  return result;
}

// What the exact path makes of one OUTPUT line (its text after "OUTPUT "), from
// a value count of count.
struct exact_line {
  std::string out;
  std::string err;
  int count;
};

static exact_line exact(const std::string &text, char separator, int count) {
  value_count = count;
  std::string copy = text;
  const stream_run run = run_capturing(nullptr, [&](FILE *, FILE *out) {
    extract_output_values(out, 1, copy.data(), separator, '\n');
    return 0;
  });
  return {run.out, run.err, value_count};
}

class WholeLines : public MaskPathSuite {
 protected:
  // Holds the fast room to the exact path on the OUTPUT line "OUTPUT " + text
  // behind a line of offset bytes: taken with the same bytes when the exact path
  // writes no message and the text holds no NUL, left whole otherwise.
  void check_line(const std::string &text, size_t offset, char separator, int count) {
    std::string before = std::string(offset, 'x') + "\n";
    taken got = take(masks, before + "OUTPUT " + text, separator, count);
    exact_line want = exact(text, separator, count);
    if (!want.err.empty() || text.find('\0') != std::string::npos) {
      ASSERT_EQ(got.bytes, before.size()) << testing::PrintToString(text) << " at " << offset;
      ASSERT_EQ(got.stop, whole_lines_refused) << testing::PrintToString(text);
      ASSERT_EQ(got.out, "");
      ASSERT_EQ(got.count, count);
      return;
    }
    ASSERT_EQ(got.bytes, before.size() + 7 + text.size())
        << testing::PrintToString(text) << " at " << offset;
    ASSERT_EQ(got.stop, whole_lines_open);
    ASSERT_EQ(got.out, want.out) << testing::PrintToString(text) << " at " << offset;
    ASSERT_EQ(got.count, want.count) << testing::PrintToString(text);
  }
};

TEST_P(WholeLines, EveryShortWordAsTheExactPathHasIt) {
  // Every word of up to five bytes over the bytes that matter to numbers and colon
  // words, one that is in no class and a quoting character: 10^1 + ... + 10^5
  // words, alone on a line and among values, at the start of a group, from its
  // last byte on and across the end of one.
  static const char alphabet[] = "09.eE+-x:'";
  for (unsigned length = 1; length <= 5; length++) {
    unsigned words = 1;
    for (unsigned i = 0; i < length; i++)
      words *= 10;
    for (unsigned n = 0; n < words; n++) {
      std::string word;
      for (unsigned i = 0, rest = n; i < length; i++, rest /= 10)
        word += alphabet[rest % 10];
      check_line(word + "\n", 56, '\n', 0);
      check_line(word + "\n", 55, '\n', 0);
      if (n % 7 == 0)
        check_line("1 " + word + " .5\n", 61 - n % 5, ' ', 3);
    }
  }
}

// Words of numbers, damaged numbers and labels that both random logs below
// draw from; "5" and "-5" come first, for the lines of plain values.
static const char *const log_words[] = {
    "5",    "-5",  "+.5",   "5.", "1.e5", "1.5E-3", ".5e+2", "1e5",
    "1.5e", "--1", "1.2.3", ".",  "-",    ":a:",    "::",
};

TEST_P(WholeLines, LinesOfEveryShapeAtEveryOffset) {
  // Words of every kind, long ones included, between runs of blanks and tabs,
  // CR, NUL and 0xFF bytes, from a value count of 0, a few and INT_MAX - 1.
  std::vector<const char *> words(std::begin(log_words), std::end(log_words));
  words.insert(words.end(),
               {":",
                ":a:b:",
                ":abc",
                "'q",
                "\"q",
                "\\4",
                "`x",
                "x'y",
                "5\r",
                ":a:\r",
                "\xff",
                "7\xff",
                "mean",
                "0.000001",
                "-0",
                "-3.2768e+04",
                "12345678901234567890123456789012345678901234567890.1234567890123",
                "123456789012345678901234567890123456789012345678901234567890.12345678",
                ":a-label-of-more-than-sixty-four-bytes-that-crosses-a-group-or-two-:",
                ":a-label-of-more-than-sixty-four-bytes-with:an-inner-colon-in-it-here:",
                "a-text-word-of-more-than-sixty-four-bytes-that-is-skipped-without-a-word"});
  static const char *const gaps[] = {" ", " ", " ", "\t", "  ", " \t "};
  std::mt19937 random(2026);
  for (int round = 0; round < 3000; round++) {
    std::string text;
    if (random() % 6 == 0)
      text += gaps[random() % 6];
    int count = (int)(random() % 14);
    for (int i = 0; i < count; i++) {
      text += words[random() % words.size()];
      if (i + 1 < count || random() % 6 == 0)
        text += gaps[random() % 6];
    }
    if (random() % 40 == 0)
      text += std::string("1\0002", 3);
    text += '\n';
    int start_count = round % 3 == 0 ? 0 : (round % 3 == 1 ? 5 : INT_MAX - 1);
    check_line(text, round % 131, round % 2 ? ' ' : '\n', start_count);
  }
}

TEST_P(WholeLines, ALogOfMixedLinesAsTheExactPathHasIt) {
  // Runs of OUTPUT lines of every shape the room takes (values one delimiter
  // apart, runs of blanks and tabs, words skipped among values, lines with no
  // word, long lines of many groups), among other lines, so that their words lie
  // at every offset of the groups and of the windows: taken whole, with the
  // values the exact path writes for each line in turn.
  std::vector<const char *> words(std::begin(log_words), std::end(log_words));
  words.insert(words.end(),
               {"5\r", "\xff", "mean", "0.000001", "-3.2768e+04", "x:y",
                ":a-label-of-more-than-sixty-four-bytes-that-crosses-a-group-or-two-:",
                "a-text-word-of-more-than-sixty-four-bytes-that-is-skipped-without-a-word"});
  static const char *const gaps[] = {" ", " ", " ", " ", "\t", "  ", " \t "};
  std::mt19937 random(22);
  for (int round = 0; round < 40; round++) {
    char separator = round % 2 ? ' ' : '\n';
    int count = round % 3 == 0 ? 0 : 7;
    std::string log, want;
    int want_count = count;
    for (int line = 0; line < 300; line++) {
      if (random() % 5 == 0) {
        log += random() % 2 ? "step 5 time 0.005\n" : "  OUTPUTS 1 2\n";
        continue;
      }
      std::string text;
      if (random() % 8 == 0)
        text += gaps[random() % 7];
      int length = (int)(random() % (random() % 10 == 0 ? 120 : 12));
      bool plain = random() % 2;  // values one blank apart
      for (int i = 0; i < length; i++) {
        text += plain ? words[random() % 2] : words[random() % words.size()];
        if (i + 1 < length || random() % 8 == 0)
          text += plain ? " " : gaps[random() % 7];
      }
      text += '\n';
      log += "OUTPUT " + text;
      exact_line line_want = exact(text, separator, want_count);
      ASSERT_EQ(line_want.err, "");
      want += line_want.out;
      want_count = line_want.count;
    }
    taken got = take(masks, log, separator, count);
    ASSERT_EQ(got.bytes, log.size()) << "round " << round;
    ASSERT_EQ(got.stop, whole_lines_open);
    ASSERT_EQ(got.out, want) << "round " << round;
    ASSERT_EQ(got.count, want_count);
  }
}

TEST_P(WholeLines, TakesTheWholeLinesOfALogAndStopsWhereTheExactPathMust) {
  // A dense log is taken to its last newline, values written in one piece; the
  // lines that need the exact path stop the room with nothing of them written.
  std::string log;
  for (int i = 0; i < 200; i++)
    log += i % 5 ? "OUTPUT :r1: 1.500000 -2.250000 3.000000e+00\n" : "  step 5\n";
  taken all = take(masks, log + "OUTPUT 4", '\n', 0);
  EXPECT_EQ(all.bytes, log.size());
  EXPECT_EQ(all.stop, whole_lines_open);
  EXPECT_EQ(all.count, 160 * 4);
  std::string values;
  for (int i = 0; i < 160; i++)
    values += ":r1:\n1.500000\n-2.250000\n3.000000e+00\n";
  EXPECT_EQ(all.out, values);

  const std::string stops[] = {"OUTPUT 'q'\n", "OUTPUT :a\n", std::string("OUTPUT\0 1\n", 10),
                               std::string("OUTPUT 1\0\n", 10)};
  for (const std::string &line : stops) {
    taken got = take(masks, log + line + log, '\n', 0);
    EXPECT_EQ(got.bytes, log.size()) << testing::PrintToString(line);
    EXPECT_EQ(got.stop, whole_lines_refused);
    EXPECT_EQ(got.out, values);
  }
  // Lines whose NUL comes before any keyword are lines without words, taken.
  std::string nul_lines = std::string("\0OUTPUT 1\n \0\nOUT\0PUT 2\n", 23);
  taken ignored = take(masks, log + nul_lines + log, '\n', 0);
  EXPECT_EQ(ignored.bytes, 2 * log.size() + nul_lines.size());
  EXPECT_EQ(ignored.out, values + values);
  // A line of more than MAXLINESIZE - 1 bytes, with or without its newline.
  std::string long_line = "OUTPUT " + std::string(5000, '7');
  EXPECT_EQ(take(masks, log + long_line + "\n", '\n', 0).stop, whole_lines_refused);
  EXPECT_EQ(take(masks, log + long_line, '\n', 0).stop, whole_lines_refused);
}

INSTANTIATE_TEST_SUITE_P(Paths, WholeLines, testing::ValuesIn(mask_copies_built()),
                         mask_path_test_name);
