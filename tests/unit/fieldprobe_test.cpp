// fieldprobe_test.cpp - whole runs of fieldprobe in process (its driver,
// fieldprobe_run()) on memory streams, pipes and a terminal: results worked out
// by hand, the same run at every block size, and each path of the masks against
// the byte-by-byte path alone.
#include <errno.h>
#include <fcntl.h>
#include <float.h>
#include <math.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "byte_masks.h"
#include "field_scan.h"
#include "fieldprobe.h"
#include "line_input.h"
#include "mask_paths.h"
#include "run_in_process.h"

// The block sizes every comparison runs at; the last is the default.
static const size_t block_sizes[] = {1, 2, 3, 7, input_block_capacity};

static void PrintTo(const stream_run &run, std::ostream *os) {
  *os << "status " << run.status << ", stdout " << testing::PrintToString(run.out) << ", stderr "
      << testing::PrintToString(run.err);
}

// The settings of the run that run_fieldprobe() makes.
static fieldprobe_settings run_settings;

static int run_body(int argc, char **argv, FILE *in, FILE *out) {
  return fieldprobe_run(argc, argv, in, out, &run_settings);
}

// Runs fieldprobe with the spec words on input read in blocks of block bytes,
// with the masks of masks (null: the exact path alone), on memory streams.
static stream_run run_fieldprobe(const std::vector<std::string> &words, const std::string &input,
                                 size_t block, const byte_mask_ops *masks = byte_mask_best()) {
  run_settings = {masks, block};
  std::vector<std::string> argv = words;
  argv.insert(argv.begin(), "fieldprobe");
  return run_on_streams(run_body, argv, input);
}

// From 1 to most spec words, each picked from the count words of list.
static std::vector<std::string> random_words(const char *const *list, size_t count, int most,
                                             std::mt19937 &random) {
  std::vector<std::string> words;
  for (int i = 1 + (int)(random() % (unsigned)most); i > 0; i--)
    words.push_back(list[random() % count]);
  return words;
}

// One random agreement test: rounds of spec words drawn from a list and an input
// made for them, each run on the masks under test against a reference run.
struct random_agreement {
  const char *const *spec_words;  // the list the words are drawn from
  size_t spec_count;
  int most_words;  // words a round at most
  unsigned seed;
  int rounds;
  std::string (*input)(const std::vector<std::string> &words, int round, std::mt19937 &random);
  const byte_mask_ops *reference;  // the masks of the reference run, at the default block
  bool every_block;                // the runs under test at every block size, or the default
  int fewest_failed, most_failed;  // the failed reference runs lie strictly between these
};

// Runs test on masks: each round's run equals the reference run, and both outcomes
// occur often enough for the comparison to be worth something.
static void expect_agreement(const random_agreement &test, const byte_mask_ops *masks) {
  std::mt19937 random(test.seed);
  int failed_runs = 0;
  for (int round = 0; round < test.rounds; round++) {
    const std::vector<std::string> words =
        random_words(test.spec_words, test.spec_count, test.most_words, random);
    const std::string input = test.input(words, round, random);
    const stream_run reference = run_fieldprobe(words, input, input_block_capacity, test.reference);
    failed_runs += reference.status != 0;
    for (size_t block : block_sizes) {
      if (!test.every_block && block != input_block_capacity)
        continue;
      ASSERT_EQ(run_fieldprobe(words, input, block, masks), reference)
          << "words " << testing::PrintToString(words) << ", input "
          << testing::PrintToString(input) << " in blocks of " << block;
    }
  }
  EXPECT_GT(failed_runs, test.fewest_failed);
  EXPECT_LT(failed_runs, test.most_failed);
}

struct run_case {
  std::vector<std::string> words;
  std::string input;
  stream_run expected;
};

// Runs each case at every block size and compares with its expected result.
static void expect_runs(const run_case *rows, size_t count) {
  for (size_t i = 0; i < count; i++)
    for (size_t block : block_sizes)
      EXPECT_EQ(run_fieldprobe(rows[i].words, rows[i].input, block), rows[i].expected)
          << "input " << testing::PrintToString(rows[i].input) << " in blocks of " << block;
}

TEST(Fieldprobe, LinesFieldsAndPushBacksAcrossBlockEnds) {
  // Results worked out by hand from the field rules; at block size 1 every
  // byte starts a block, at 2, 3 and 7 the fields straddle block ends.
  const std::string long_line = "123456789012 -0.001250 77e-3 abcdefghijk 4\n";
  const run_case rows[] = {
      {{"d", "d"}, "1 2\n\n3 4\n", {"1 2\n\n3 4\n", "", 0}},
      {{"d", "f6", "S2", "*", "U"},
       long_line + long_line + "1 2.000000 10e9 x 5",
       {long_line + long_line + "1 2.000000 10e9 x 5", "", 0}},
      // The scan of 12 stops at the minus, pushed back for the line loop.
      {{"d", "d"},
       "12-3\n",
       {"",
        "\nfieldprobe error:1:3: field 2 (d) is not delimitted by preceding space\n"
        "fieldprobe error:1:3: or the previous field 1 (d) is improperly formatted\n"
        "12-3\n  ^\n",
        1}},
      // The second point ends the real scan; it is then a surplus field.
      {{"f1"},
       "1.2.3\n",
       {"", "\nfieldprobe error:1:4: unknown field encountered\n1.2.3\n   ^\n", 1}},
      {{"d", "d", "d"},
       "12 x7 5\nnext\n",
       {"", "\nfieldprobe error:1:3: integer value has no digits.\n12 x7 5\n  ^\n", 1}},
      // The context of a failure in the middle of a long line: its start came
      // in earlier blocks, its end is read on from later ones.
      {{"d", "d", "d", "d", "d", "d", "d", "d", "d", "d"},
       "\n1 2 3 4 5 6 7 8 9 x 11 12 13\n14\n",
       {"\n",
        "\nfieldprobe error:2:18: integer value has no digits.\n"
        "1 2 3 4 5 6 7 8 9 x 11 12 13\n"
        "                 ^\n",
        1}},
      {{"d"},
       "7\n000000000000000000000x\n",
       {"7\n",
        "\nfieldprobe error:2:22: unknown field encountered\n"
        "000000000000000000000x\n                     ^\n",
        1}},
      {{"s2"},
       "0000000000.00000000012\n0000000000.000000000123\n",
       {"0000000000.00000000012\n",
        "\nfieldprobe error:2:23: value has 3 significant digits, requires 2.\n"
        "0000000000.000000000123\n                      ^\n",
        1}},
      {{"f12"}, "-0.000000000001\n", {"-0.000000000001\n", "", 0}},
      // NUL and 0xFF are bytes like any other: a skip field takes them, and a
      // NUL glued to a number is a surplus field shown as it is.
      {{"*", "d"},
       std::string("\xff\0x 1\n\0 2\0\n", 11),
       {std::string("\xff\0x 1\n", 6),
        "\nfieldprobe error:2:4: unknown field encountered\n" + std::string("\0 2\0\n", 5) +
            "   ^\n",
        1}},
      {{"U"},
       "1\n-1",
       {"1\n", "\nfieldprobe error:2:2: negative integer value not allowed by spec.\n-1\n ^\n", 1}},
      {{"d", "d"},
       "0 0\n1",
       {"0 0\n", "\nfieldprobe error:2:1: field 2 (d) not found on line\n1\n^\n", 1}},
      {{"d"},
       "1\n  \n3\n",
       {"1\n", "\nfieldprobe error: field 1 (d) not found on line 2\n  \n  ^\n", 1}},
  };
  expect_runs(rows, sizeof rows / sizeof rows[0]);
}

// Bytes that make and break numbers, whitespace, and bytes no field takes; or
// whole numbers and their pieces, in every shape a scan can take.
static std::string random_bytes(const std::vector<std::string> &, int round, std::mt19937 &random) {
  const std::string alphabet = std::string("0000111223456789+-..eE   \t\n\n\n\r\vx\xff\0", 35);
  std::string input;
  const size_t length = random() % 200;
  if (round % 2 == 0) {
    for (size_t i = 0; i < length; i++)
      input += alphabet[random() % alphabet.size()];
  } else {
    const char *const pieces[] = {"12", "0", "007", "9",  ".",     "5.",    ".25", "-",
                                  "+",  "e", "E",   "e-", "1.5e3", "40e-2", "-0",  "+3",
                                  " ",  " ", "\t",  "\n", "\n",    "\r\n",  "x",   "123456789012"};
    while (input.size() < length % 24)  // short: some of these runs pass
      input += pieces[random() % (sizeof pieces / sizeof pieces[0])];
  }
  return input;
}

TEST(Fieldprobe, RandomInputsGiveTheSameRunAtEveryBlockSize) {
  const char *const spec_words[] = {"d",   "U",   "N", "u",    "n",     "",     "F2", "S1",
                                    "f1+", "s2+", "*", "f2s1", "S2f3+", "F1s3", "E1", "E2+"};
  expect_agreement({spec_words, sizeof spec_words / sizeof spec_words[0], 4, 20261220, 400,
                    random_bytes, byte_mask_best(), true, 40, 400},
                   byte_mask_best());
}

TEST(Fieldprobe, ValidTablesPassWholeAtEveryBlockSize) {
  // Lines of the kinds the benchmark uses, all valid: the output is the input.
  std::mt19937 random(7);
  std::string table;
  for (int line = 0; line < 3000; line++) {
    table += std::to_string((int)(random() % 200001) - 100000) + " ";
    table += std::to_string(1 + random() % 999999) + "\t";
    table += std::to_string(random() % 10000) + "." + std::to_string(100 + random() % 900) + " ";
    table += std::to_string(10 + random() % 90) + "e-" + std::to_string(random() % 40) + " ";
    table += "w" + std::to_string(random()) + " ";
    table += std::to_string(random() % 1000) + "." + std::to_string(10 + random() % 90000) + "\n";
  }
  for (size_t block : block_sizes)
    EXPECT_EQ(run_fieldprobe({"d", "U", "f3", "S2", "*", "f2+"}, table, block),
              (stream_run{table, "", 0}))
        << "in blocks of " << block;
}

// A field that word's spec takes, in one of its common shapes, made from random.
static std::string valid_field(const std::string &word, std::mt19937 &random) {
  auto digits = [&](int count, bool nonzero_first) {
    std::string text;
    for (int i = 0; i < count; i++)
      text += (char)('0' + (i == 0 && nonzero_first ? 1 + random() % 9 : random() % 10));
    return text;
  };
  auto sign = [&]() { return std::string(random() % 3 == 0 ? "-" : random() % 5 == 0 ? "+" : ""); };
  const int whole = (int)(random() % 6);
  if (word == "d")
    return sign() + digits(1 + (int)(random() % 9), false);
  if (word == "U")
    return (random() % 6 == 0 ? "+" : "") + digits((int)(random() % 2), false) +
           digits(1 + (int)(random() % 7), true);
  if (word == "N")
    return "-" + digits((int)(random() % 2), false) + digits(1 + (int)(random() % 7), true);
  if (word == "u")
    return (random() % 6 == 0 ? "+" : "") + digits(1 + (int)(random() % 7), false);
  if (word == "n")
    return random() % 2 ? "-" + digits(1 + (int)(random() % 7), false) : std::string("0");
  if (word == "*") {
    std::string text = random() % 2 ? "cell" : "\xff\x01x";
    return text + std::to_string(random() % 5000);
  }
  if (word == "f3") {  // three decimals, or as many once the exponent moves the point
    if (random() % 4 == 0) {
      const int decimals = 1 + (int)(random() % 6);
      return sign() + digits(1 + whole, false) + "." + digits(decimals, false) + "e" +
             (decimals < 3 ? "-" : "+") + std::to_string(abs(decimals - 3));
    }
    return sign() + digits(whole, false) + "." + digits(3, false);
  }
  if (word == "F2")
    return sign() + digits(whole, false) + "." + digits(2, false);
  if (word == "f2+")
    return sign() + digits(whole, false) + "." + digits(2 + (int)(random() % 6), false);
  if (word == "S2")
    return sign() + (random() % 4 == 0 ? "00" : "") + digits(2, true) + (random() % 2 ? "e" : "E") +
           sign() + digits(1 + (int)(random() % 2), false);
  if (word == "s3") {
    if (random() % 2)
      return sign() + "0.00" + digits(3, true);
    return sign() + digits(3, true) + "e" + digits(1, false);
  }
  auto exponent = [&]() {
    return (random() % 2 ? "e" : "E") + std::string(random() % 2 ? "-" : "+") +
           digits(2 + (int)(random() % 2), false);
  };
  if (word == "E7") {  // as %.6e writes it, zero too
    if (random() % 10 == 0)
      return sign() + "0.000000e+00";
    return sign() + digits(1, true) + "." + digits(6, false) + exponent();
  }
  if (word == "E2+")
    return sign() + digits(1, true) + (random() % 4 == 0 ? "" : ".") +
           digits(1 + (int)(random() % 8), false) + exponent();
  // The empty word: any real.
  return sign() + digits(1 + whole, false) + (random() % 2 ? "." + digits(whole, false) : "") +
         (random() % 3 == 0 ? "e" + sign() + digits(1 + (int)(random() % 3), false) : "");
}

// A field broken or stretched: bytes glued to it, a piece of a number in its
// place, long runs of digits and exponents.
static std::string damaged_field(const std::string &field, std::mt19937 &random) {
  static const char *const glued[] = {"x", ".", "-", "+", "e", "E", "\xff", "\r"};
  static const char *const pieces[] = {"-",
                                       "+",
                                       ".",
                                       "e",
                                       "1e",
                                       "..",
                                       "10e+",
                                       "+-1",
                                       "1.2.3",
                                       "1e5e5",
                                       "1e5.3",
                                       "12e3.45",
                                       ".e1",
                                       "-.",
                                       "0e",
                                       "e5",
                                       "-e5",
                                       ".5e",
                                       "5.e-",
                                       "12345678901234567890123",
                                       "0.000000000000000000000001",
                                       "1e0000000000012",
                                       "9e-00000000007",
                                       "7e99999999999999999999",
                                       "000",
                                       "-0",
                                       "+0",
                                       "0.0",
                                       "-0e5",
                                       "00.00"};
  auto digits = [&](int count) {
    std::string text;
    for (int i = 0; i < count; i++)
      text += (char)('0' + random() % 10);
    return text;
  };
  const size_t mark = field.find_first_of("eE");
  if (mark != std::string::npos && mark + 1 < field.size() && random() % 4 == 0) {
    std::string text = field;  // the exponent's sign turned round
    if (text[mark + 1] == '-' || text[mark + 1] == '+')
      text[mark + 1] = text[mark + 1] == '-' ? '+' : '-';
    else
      text.insert(mark + 1, "-");
    return text;
  }
  switch (random() % 4) {
  case 3:  // a real of any counts
    return (random() % 2 ? "-" : "") + digits((int)(random() % 3)) +
           (random() % 2 ? "." + digits((int)(random() % 7)) : "") +
           (random() % 2 ? std::string(random() % 2 ? "e" : "E") + (random() % 2 ? "-" : "+") +
                               digits((int)(random() % 3))
                         : "");
  case 0: {
    std::string text = field + glued[random() % (sizeof glued / sizeof glued[0])];
    return random() % 2 ? text : std::string(1, '\0') + field;
  }
  case 1:
    return pieces[random() % (sizeof pieces / sizeof pieces[0])];
  default:
    return field + std::string(8 + random() % 60, '0' + (char)(random() % 10));
  }
}

// Each path of the masks that this build has, held to the byte-by-byte path
// alone; skipped where the processor lacks the path.
class FieldprobePaths : public MaskPathSuite {};

TEST_P(FieldprobePaths, ABenchTableGivesTheByteByByteRun) {
  const std::string table = "12 7 3.141 15E+02 x 0.25\n-4 1 0.000 20e-1 x 1.000\n+0 99 -1.500\n";
  const std::vector<std::string> words = {"d", "U", "f3", "S2", "*", "f2+"};
  EXPECT_EQ(run_fieldprobe(words, table, input_block_capacity, masks),
            run_fieldprobe(words, table, input_block_capacity, nullptr));
}

// The spec words of the random tables.
static const char *const table_words[] = {"d",  "U",  "N",   "u",  "n",  "*",  "",
                                          "f3", "F2", "f2+", "S2", "s3", "E7", "E2+"};

// Tables of common field shapes with a few damaged fields, empty, blank and CRLF
// lines, lines around 64 bytes long and longer.
static std::string random_table(const std::vector<std::string> &words, int round,
                                std::mt19937 &random) {
  const int count = (int)words.size();
  const int damage = round % 4 == 0 ? 0 : 1 + (int)(random() % 3);  // per 100 fields
  std::string input;
  const int lines = 10 + (int)(random() % 80);
  for (int line = 0; line < lines; line++) {
    if (random() % 40 == 0) {
      input += random() % 2 ? "\n" : " \t\n";  // empty and blank lines
      continue;
    }
    if (random() % 8 == 0)
      input += random() % 2 ? " " : "\t\v";
    for (int field = 0; field < count; field++) {
      std::string text = valid_field(words[field], random);
      if ((int)(random() % 100) < damage)
        text = damaged_field(text, random);
      input += text;
      if (field + 1 < count)
        input += random() % 6 == 0 ? "\t" : random() % 10 == 0 ? " \f " : " ";
    }
    if ((int)(random() % 200) < damage)
      input += " surplus";
    input += random() % 10 == 0 ? "\r\n" : "\n";
  }
  if (random() % 5 == 0)
    input.pop_back();  // no newline at the end
  return input;
}

TEST_P(FieldprobePaths, TablesGiveTheByteByByteRunAtEveryBlockSize) {
  expect_agreement({table_words, sizeof table_words / sizeof table_words[0], 7, 20261221, 120,
                    random_table, nullptr, true, 12, 108},
                   masks);
}

// Short tables, a third of their fields damaged: the first failing line ends a
// run, so that each run holds the paths to the messages of one more.
static std::string damaged_table(const std::vector<std::string> &words, int, std::mt19937 &random) {
  const int count = (int)words.size();
  std::string input;
  for (int line = (int)(random() % 4); line >= 0; line--) {
    for (int field = 0; field < count; field++) {
      std::string text = valid_field(words[field], random);
      if (random() % 3 == 0)
        text = damaged_field(text, random);
      input += text + (field + 1 < count ? " " : "\n");
    }
  }
  return input;
}

TEST_P(FieldprobePaths, DamagedFieldsGiveTheByteByByteRun) {
  expect_agreement({table_words, sizeof table_words / sizeof table_words[0], 6, 41, 3000,
                    damaged_table, nullptr, false, 750, 2700},
                   masks);
}

TEST_P(FieldprobePaths, RealFieldsAtTheEdgesOfTheirShortTestsGiveTheByteByByteRun) {
  // The words whose real fields the masks try with a test of one requirement
  // (a precision alone, or the significant digits of scientific notation
  // alone), and a few that take the full test, against fields on either side
  // of each comparison: the counts one off, zeros in front, a part without
  // digits, a second point or mark, signs in and out of place.
  const char *const words[] = {
      "f3",   "F3", "f2+",  "F2+", "f1", "F40", "f2147483647", "S2", "S2+", "S1",   "S3+",
      "S2f1", "s2", "F2s2", "",    "E2", "E2+", "E1",          "E7", "E3+", "E2f1", "E7f6"};
  const char *const fields[] = {
      "1.234", "-1.234", "+.234", "1.23", "1.2345", ".23", "0.000", "-.5", "5.", ".", "-.", "1..2",
      "1.2.3", "1.2+3", "1.23-", "+-1.234", "1.234e0", "12.3e-2", "1.5e3", "12e3", "12e-3",
      "+12E+3", "-05e3", "05e3", "0e1", "00e5", "012e4", "12e", "12e+", "e12", "1e5e5", "12.e3",
      "+-12e3", "12e3-", "12e+-3", "1.2e3", "123456789e1", "9e-00000000007", "12e123456789012",
      "1.00000000000000000000000000000000000000001", "12", "-7", "0",
      // Exponents of nine digits and more, whose value a precision needs.
      "1.5e-000000002", "2.500e+000000000", "7e-00000000003", "15e-0000000000004",
      // What %e writes, and the same cut short.
      "8.017209e-01", "-8.017209E+300", "-0.000000e+00", "1.000000e-05", "8.01720e-01", "8.017209e",
      "8.017209e-", "8.017209", "5.e", "5.e1", ".5e1", "1.2e3"};
  for (const char *word : words) {
    for (const char *field : fields) {
      // After an empty line, so that the masks take the line, alone and
      // between two other fields.
      const std::string alone = std::string("\n") + field + "\n";
      const std::string between = std::string("\nname ") + field + " 7\n";
      const std::vector<std::vector<std::string>> runs = {{word}, {"*", word, "d"}};
      const std::string inputs[] = {alone, between};
      for (int i = 0; i < 2; i++) {
        const stream_run exact = run_fieldprobe(runs[i], inputs[i], input_block_capacity, nullptr);
        ASSERT_EQ(run_fieldprobe(runs[i], inputs[i], input_block_capacity, masks), exact)
            << "word " << word << ", input " << testing::PrintToString(inputs[i]);
      }
    }
  }
}

TEST_P(FieldprobePaths, WhatPercentEWritesPassesItsEWordAtEveryBlockSize) {
  // printf is the oracle: %.Ne (also %.NE and %#.Ne) of values of both signs,
  // zero, the largest and smallest doubles, subnormals and random bit patterns
  // passes E(N+1) whole; a value other than zero has N+1 significant digits,
  // so it fails E(N+2).
  std::vector<double> values = {0.0,      1.0,    8.017209e-1, 9.9999995, 1e-5,    123456.789,
                                1e100,    1e-100, 1e300,       DBL_MAX,   DBL_MIN, DBL_TRUE_MIN,
                                2.5e-320, 0.1,    7e22,        1e-7};
  std::mt19937_64 random(20270105);
  while (values.size() < 200) {
    const uint64_t bits = random();
    double value;
    memcpy(&value, &bits, sizeof value);
    if (isfinite(value))
      values.push_back(value);
  }
  const char *const formats[] = {"%.*e", "%.*E", "%#.*e"};
  for (int digits = 0; digits <= 16; digits++) {
    const std::string word = "E" + std::to_string(digits + 1);
    for (const char *format : formats) {
      std::string input;
      for (double value : values) {
        for (double signed_value : {value, -value}) {
          char field[64];
          snprintf(field, sizeof field, format, digits, signed_value);
          input += std::string(field) + "\n";
        }
      }
      for (size_t block : block_sizes)
        ASSERT_EQ(run_fieldprobe({word}, input, block, masks), (stream_run{input, "", 0}))
            << word << ", " << format << " in blocks of " << block;

      char field[64];
      snprintf(field, sizeof field, format, digits, -8.017209e-1);
      const std::string line = std::string(field) + "\n";
      const std::string one_more = "E" + std::to_string(digits + 2);
      const std::string report = "\nfieldprobe error:1:" + std::to_string(strlen(field)) +
                                 ": value has " + std::to_string(digits + 1) +
                                 " significant digits, requires " + std::to_string(digits + 2) +
                                 ".\n" + field + "\n" + std::string(strlen(field) - 1, ' ') + "^\n";
      EXPECT_EQ(run_fieldprobe({one_more}, line, input_block_capacity, masks),
                (stream_run{"", report, 1}))
          << one_more << ", " << format;
    }
  }
}

TEST_P(FieldprobePaths, LinesAcrossWindowsAndBlockEndsGiveTheByteByByteRunAtEveryOffset) {
  // A line of three fields after one of shift bytes, so that it starts at
  // every offset of a 64-byte word, its fields around 57 and 64 bytes long
  // and crossing words; passing and failing at the end of a long field.
  const std::vector<std::string> words = {"*", "f3", "d"};
  for (int shift = 0; shift < 130; shift++) {
    const std::string first = std::string((size_t)shift + 1, 'a') + " 1.000 7\n";
    const std::string digits((size_t)(shift % 70), '5');
    const std::string passing = "b\t" + digits + "12.345 " + digits + "9\n";
    const std::string inputs[] = {
        first + passing + first, first + passing + "b 1.2345 " + digits + "9\n",
        first + "b " + digits + ".345 " + digits + "x\n",
        first + std::string((size_t)shift, ' ') + passing, first + passing + "b 1.000"};
    for (const std::string &input : inputs) {
      const stream_run exact = run_fieldprobe(words, input, input_block_capacity, nullptr);
      for (size_t block : block_sizes)
        ASSERT_EQ(run_fieldprobe(words, input, block, masks), exact)
            << "input " << testing::PrintToString(input) << " in blocks of " << block;
    }
  }
}

// Lines of up to 90 fields, with long runs of white space and fields longer than
// a 64-byte word, a few damaged.
static std::string long_lines(const std::vector<std::string> &words, int, std::mt19937 &random) {
  const int count = (int)words.size();
  std::string input;
  for (int line = 1 + (int)(random() % 4); line > 0; line--) {
    input += std::string(random() % 70, random() % 2 ? ' ' : '\t');
    for (int field = 0; field < count; field++) {
      std::string text = valid_field(words[field], random);
      // A field longer than a word: more digits in front of an integer or a
      // field skipped, which keep it valid.
      if (random() % 8 == 0 && scan_is_digit(text[0]) &&
          (words[field] == "d" || words[field] == "U" || words[field] == "u" ||
           words[field] == "*"))
        text = std::string(60 + random() % 40, '7') + text;
      if (random() % 400 == 0)
        text = damaged_field(text, random);
      input += text;
      input +=
          field + 1 < count ? std::string(1 + (random() % 10 == 0 ? random() % 80 : 0), ' ') : "\n";
    }
  }
  return input;
}

TEST_P(FieldprobePaths, LongLinesOfManyFieldsGiveTheByteByByteRun) {
  const char *const spec_words[] = {"d",  "U",   "u",  "n",  "*",  "",   "f3",
                                    "F2", "f2+", "S2", "s3", "E7", "E2+"};
  expect_agreement({spec_words, sizeof spec_words / sizeof spec_words[0], 90, 20261222, 60,
                    long_lines, nullptr, true, 6, 54},
                   masks);
}

INSTANTIATE_TEST_SUITE_P(Paths, FieldprobePaths, testing::ValuesIn(mask_copies_built()),
                         mask_path_test_name);

TEST(Fieldprobe, TheDefaultSettingsGiveTheByteByByteRun) {
  // The program's own settings, on the random tables: the runs of the exact path
  // alone at the default block.
  const fieldprobe_settings settings = fieldprobe_default_settings();
  ASSERT_NE(settings.masks, nullptr);  // the whole-line path is on
  std::mt19937 random(20270106);
  for (int round = 0; round < 40; round++) {
    const std::vector<std::string> words =
        random_words(table_words, sizeof table_words / sizeof table_words[0], 7, random);
    const std::string input = random_table(words, round, random);
    run_settings = settings;
    std::vector<std::string> argv = words;
    argv.insert(argv.begin(), "fieldprobe");
    EXPECT_EQ(run_on_streams(run_body, argv, input),
              run_fieldprobe(words, input, input_block_capacity, nullptr))
        << "input " << testing::PrintToString(input);
  }
}

// Reports a line of a pipe whose writer stays open: the run must end on the
// bytes it has, without waiting for a full block or for the end of input.
static void check_open_pipe() {
  int ends[2];
  if (pipe(ends) != 0)
    abort();
  const char lines[] = "1\n2\nx\n";
  if (write(ends[1], lines, strlen(lines)) != (ssize_t)strlen(lines))
    abort();
  FILE *in = fdopen(ends[0], "r");
  alarm(10);  // a read that waits for more is killed by the alarm
  char *argv[] = {(char *)"fieldprobe", (char *)"d", nullptr};
  const fieldprobe_settings settings = fieldprobe_default_settings();
  fieldprobe_run(2, argv, in, stdout, &settings);
}

TEST(FieldprobeDeathTest, AnOpenPipeIsCheckedAsItsBytesArrive) {
  EXPECT_EXIT(check_open_pipe(), testing::ExitedWithCode(1),
              testing::Eq("\nfieldprobe error:3:0: integer value has no digits.\n"));
}

// A user at a terminal types lines into an open pipe: each accepted line must
// reach the terminal while the checker waits for the next one, not later.
TEST(Fieldprobe, AcceptedLinesReachATerminalBeforeTheNextRead) {
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0)
    GTEST_SKIP() << "no pseudo-terminal on this machine: " << strerror(errno);
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  const int screen = open(ptsname(terminal), O_RDWR | O_NOCTTY);
  ASSERT_GE(screen, 0);
  termios mode;
  ASSERT_EQ(tcgetattr(screen, &mode), 0);
  cfmakeraw(&mode);  // the bytes as written, no newline translation
  ASSERT_EQ(tcsetattr(screen, TCSANOW, &mode), 0);
  int keyboard[2];
  ASSERT_EQ(pipe(keyboard), 0);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(keyboard[0], 0);
    close(keyboard[1]);
    dup2(screen, 1);
    if (!freopen(nullptr, "w", stdout))  // line buffered again, as on a terminal
      _exit(3);
    alarm(20);
    char *argv[] = {(char *)"fieldprobe", (char *)"d", (char *)"f2", nullptr};
    const fieldprobe_settings settings = fieldprobe_default_settings();
    _exit(fieldprobe_run(3, argv, stdin, stdout, &settings));
  }
  close(keyboard[0]);
  close(screen);

  // Returns the bytes that arrive on the terminal within a few seconds, up to
  // the length of expected.
  auto shown = [&](const std::string &expected) {
    std::string got;
    while (got.size() < expected.size()) {
      pollfd ready = {terminal, POLLIN, 0};
      if (poll(&ready, 1, 5000) <= 0)
        break;
      char bytes[256];
      const ssize_t n = read(terminal, bytes, sizeof bytes);
      if (n <= 0)
        break;
      got.append(bytes, (size_t)n);
    }
    return got;
  };
  for (const std::string line : {"1 2.50\n", "-7\t0.01\n", "\n", "33 1.00\n"}) {
    ASSERT_EQ(write(keyboard[1], line.data(), line.size()), (ssize_t)line.size());
    EXPECT_EQ(shown(line), line);
  }
  close(keyboard[1]);
  int status;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  close(terminal);
}
