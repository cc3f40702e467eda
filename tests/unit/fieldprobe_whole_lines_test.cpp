// fieldprobe_whole_lines_test.cpp - the checker's whole-line path on its own:
// which lines of a block whole_lines_take() takes, where it stops and why, on
// each path of the masks. The agreement of whole runs with the byte-by-byte
// path (fieldprobe_test.cpp) cannot see a path that takes too little, since
// the exact path then takes the rest; these tables can: lines of the common
// shapes that pass are taken, every line that fails is refused.
#include <stdio.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field_spec.h"
#include "line_input.h"
#include "mask_paths.h"
#include "whole_lines.h"

// What whole_lines_take() must do with bytes under the spec words: the bytes it
// takes from the start, the lines among them, and why it stops there.
struct take_case {
  std::vector<const char *> words;
  std::string bytes;
  size_t taken;
  unsigned long lines;
  whole_lines_stop stop;
};

// A line of count integer fields, 1 to count.
static std::string integers(int count) {
  std::string line;
  for (int i = 1; i <= count; i++)
    line += std::to_string(i) + (i < count ? " " : "\n");
  return line;
}

// Results worked out by hand from the field rules.
static const std::string table_line = "12 7 3.141 15E+02 x 0.25\n";
static const std::string long_field = std::string(100, 'w') + " 7\n";
static const take_case take_cases[] = {
    {{"d", "U", "f3", "S2", "*", "f2+"},
     table_line + "-4 1 0.000 20e-1 x 1.000\n",
     50,
     2,
     whole_lines_open},
    // Three fields of six: refused, the lines before it taken.
    {{"d", "U", "f3", "S2", "*", "f2+"},
     table_line + "+0 99 -1.500\n" + table_line,
     25,
     1,
     whole_lines_refused},
    {{"d"}, "\n\n5\n\n", 5, 4, whole_lines_open},
    // A last line without its newline is left open.
    {{"d", "d"}, "1 2\n3 4", 4, 1, whole_lines_open},
    {{"d", "d"}, "  1\t2 \n\v3 \f4\n", 13, 2, whole_lines_open},
    {{"d", "d"}, "1 2\n1 2 3\n", 4, 1, whole_lines_refused},
    {{"d", "d"}, "1 2\n1\n", 4, 1, whole_lines_refused},
    {{"d", "d"}, "1 2\n1 x\n", 4, 1, whole_lines_refused},
    {{"d", "d"}, "1 2\n1 2x\n", 4, 1, whole_lines_refused},
    // The integer kinds at zero and at their signs.
    {{"U"}, "1\n+2\n0\n", 5, 2, whole_lines_refused},
    {{"U"}, "1\n-1\n", 2, 1, whole_lines_refused},
    {{"N"}, "-1\n-0\n", 3, 1, whole_lines_refused},
    {{"N"}, "-1\n1\n", 3, 1, whole_lines_refused},
    {{"u"}, "0\n+0\n-0\n7\n", 10, 4, whole_lines_open},
    {{"u"}, "0\n-7\n", 2, 1, whole_lines_refused},
    {{"n"}, "0\n-0\n+0\n-5\n", 11, 4, whole_lines_open},
    {{"n"}, "-5\n5\n", 3, 1, whole_lines_refused},
    {{"d"}, "-0\n+0\n-\n", 6, 2, whole_lines_refused},
    // Real fields: precision, significant digits, notation.
    {{"f3"}, "1.234\n-0.500\n1.23\n", 13, 2, whole_lines_refused},
    {{"f3"}, "1.234\n1.2345\n", 6, 1, whole_lines_refused},
    {{"F2"}, "3.14\n3.14e0\n", 5, 1, whole_lines_refused},
    {{"S2"}, "12e3\n15E-02\n1.2e3\n", 12, 2, whole_lines_refused},
    {{"s3"}, "0.00120\n100\n1000\n", 12, 2, whole_lines_refused},
    {{"f2+"}, "0.25\n1.000\n0.5\n", 11, 2, whole_lines_refused},
    // E: what %e writes, a point or none; zeros go past the short test.
    {{"E7"},
     "8.017209e-01\n-1.000000E+300\n0.000000e+00\n-0.000000e+00\n8.017209e\n",
     55,
     4,
     whole_lines_refused},
    {{"E7"}, "8.017209e-01\n8.017209\n", 13, 1, whole_lines_refused},
    {{"E2"}, "12e3\n1.5e-3\n15\n", 12, 2, whole_lines_refused},
    {{"E1+"}, "5e0\n5.e+1\n.5e1\n5.e\n", 15, 3, whole_lines_refused},
    {{"E7f6"}, "8.017209e+00\n8.017209e-01\n", 13, 1, whole_lines_refused},
    {{"E7+", "d"}, "1.0000000e+10 3\n1.00000e+10 3\n", 16, 1, whole_lines_refused},
    {{""}, "1\n-2.5\n3e4\n.5\n5.\n", 17, 5, whole_lines_open},
    {{""}, "1\n1.2.3\n", 2, 1, whole_lines_refused},
    // Skipped fields take any bytes but whitespace.
    {{"*", "d"}, "abc 5\n\xff\x01 6\n", 11, 2, whole_lines_open},
    // Lines longer than a 64-byte word: many fields, and a long one.
    {{"*", "d"}, long_field + long_field, 206, 2, whole_lines_open},
    {{"*", "d"}, long_field + std::string(100, 'w') + " x\n", 103, 1, whole_lines_refused},
    // Fields that the rules per group leave to the walk over the fields (a
    // leading zero under significant digits, an exponent under a precision,
    // a field longer than a frame), and the lines after them.
    {{"s3"}, "1.25\n0.125\n125\n12.5\n", 20, 4, whole_lines_open},
    {{"s3"}, "1.25\n0.125\n1.5\n", 11, 2, whole_lines_refused},
    {{"f2"}, "1.25\n1.5e-1\n2.50\n", 17, 3, whole_lines_open},
    {{"d"}, "7\n" + std::string(80, '9') + "\n8\n", 85, 3, whole_lines_open},
};

// Each path of the masks that this build has; skipped where the processor
// lacks the path.
class FieldprobeWholeLines : public MaskPathSuite {};

// Runs whole_lines_take() on bytes under words, the bytes at offset in a
// block of other bytes, with the eight blanks and the margin after them that
// the input block has (line_input.h), bytes that the path must ignore in the
// margin. Returns the bytes taken; adds the lines to *line, sets *stop.
static size_t take(const byte_mask_ops *masks, const std::vector<const char *> &words,
                   const std::string &bytes, size_t offset, unsigned long *line,
                   whole_lines_stop *stop) {
  std::vector<field_spec> specs(words.size());
  for (size_t i = 0; i < words.size(); i++)
    parse_spec(&specs[i], words[i]);
  std::string block = std::string(offset, '7') + bytes + std::string(8, ' ');
  while (block.size() < offset + bytes.size() + input_block_margin + 64)
    block += "9\n-";
  whole_lines_plan plan;
  if (!whole_lines_plan_make(&plan, specs.data(), (int)specs.size(), masks))
    return (size_t)-1;
  const unsigned char *from = (const unsigned char *)block.data() + offset;
  const unsigned char *to = whole_lines_take(&plan, from, from + bytes.size(), line, stop);
  whole_lines_plan_free(&plan);
  return (size_t)(to - from);
}

TEST_P(FieldprobeWholeLines, TakesTheLinesThatPassAndStopsAtTheFirstThatFails) {
  for (const take_case &row : take_cases) {
    // At every offset of a 64-byte word, so that lines and fields cross them.
    for (size_t offset = 0; offset < 64; offset++) {
      unsigned long line = 41;
      whole_lines_stop stop;
      EXPECT_EQ(take(masks, row.words, row.bytes, offset, &line, &stop), row.taken)
          << testing::PrintToString(row.bytes) << " at offset " << offset;
      EXPECT_EQ(line, 41 + row.lines)
          << testing::PrintToString(row.bytes) << " at offset " << offset;
      EXPECT_EQ(stop, row.stop) << testing::PrintToString(row.bytes) << " at offset " << offset;
    }
  }
}

TEST_P(FieldprobeWholeLines, TakesLinesOfAnyNumberOfFieldsAndNoFieldMoreOrLess) {
  // Lines of 1 to 70 integer fields, up to 200 bytes: each taken under as many
  // specs, refused under one spec more or one less.
  for (int count = 1; count <= 70; count++) {
    const std::string line = integers(count);
    const std::string bytes = line + line;
    for (int specs = count - 1; specs <= count + 1; specs++) {
      if (specs == 0)
        continue;
      const std::vector<const char *> words((size_t)specs, "d");
      unsigned long lines = 0;
      whole_lines_stop stop;
      const size_t taken = take(masks, words, bytes, (size_t)count % 64, &lines, &stop);
      if (specs == count) {
        EXPECT_EQ(taken, bytes.size()) << count << " fields";
        EXPECT_EQ(lines, 2u) << count << " fields";
        EXPECT_EQ(stop, whole_lines_open) << count << " fields";
      } else {
        EXPECT_EQ(taken, 0u) << count << " fields under " << specs << " specs";
        EXPECT_EQ(lines, 0u) << count << " fields under " << specs << " specs";
        EXPECT_EQ(stop, whole_lines_refused) << count << " fields under " << specs << " specs";
      }
    }
  }
  // A field more than the specs that runs on past its group, and past a
  // window of the masks, at every offset: refused as a short one is.
  const std::vector<const char *> two = {"d", "d"};
  const std::string surplus = "1 2 " + std::string(80, '9') + "\n";
  for (size_t offset = 0; offset < 64; offset++) {
    unsigned long lines = 0;
    whole_lines_stop stop;
    EXPECT_EQ(take(masks, two, surplus + surplus, offset, &lines, &stop), 0u) << offset;
    EXPECT_EQ(lines, 0u) << offset;
    EXPECT_EQ(stop, whole_lines_refused) << offset;
  }
}

TEST_P(FieldprobeWholeLines, EachPlanKeepsItsOwnFields) {
  // A second plan made and freed while the first is in use: the first still
  // takes what its own spec takes (the sanitizer build sees any use of memory
  // that the other plan freed).
  field_spec positive, real;
  parse_spec(&positive, "U");
  parse_spec(&real, "f3");
  const std::string block = "12\n7\n1.500\n" + std::string(input_block_margin + 64, ' ');
  const unsigned char *bytes = (const unsigned char *)block.data();
  whole_lines_plan integers, reals;
  ASSERT_TRUE(whole_lines_plan_make(&integers, &positive, 1, masks));
  ASSERT_TRUE(whole_lines_plan_make(&reals, &real, 1, masks));
  whole_lines_plan_free(&reals);
  unsigned long line = 0;
  whole_lines_stop stop;
  EXPECT_EQ(whole_lines_take(&integers, bytes, bytes + 11, &line, &stop) - bytes, 5);
  EXPECT_EQ(line, 2u);
  EXPECT_EQ(stop, whole_lines_refused);
  whole_lines_plan_free(&integers);
  whole_lines_plan_free(&integers);  // again: nothing is left to free
}

INSTANTIATE_TEST_SUITE_P(Paths, FieldprobeWholeLines, testing::ValuesIn(mask_copies_built()),
                         mask_path_test_name);
