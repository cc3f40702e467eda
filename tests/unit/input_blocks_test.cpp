// input_blocks_test.cpp - the input layer at small block sizes, where lines,
// fields, push-backs and error contexts cross block ends, and whole runs of
// fieldprobe in process (its body, fieldprobe_run()), standard input and
// output on memory files.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fieldprobe.h"
#include "line_input.h"
#include "run_in_process.h"

// The block sizes every comparison runs at; the last is the default.
static const size_t block_sizes[] = {1, 2, 3, 7, input_block_capacity};

// A memory file holding bytes, its offset at the start.
static int memory_file(const std::string &bytes) {
  const int fd = memfd_create("input_blocks_test", 0);
  if (fd < 0)
    abort();
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0)
      abort();
    done += (size_t)n;
  }
  lseek(fd, 0, SEEK_SET);
  return fd;
}

static std::string file_contents(int fd) {
  std::string bytes;
  char chunk[65536];
  lseek(fd, 0, SEEK_SET);
  ssize_t n;
  while ((n = read(fd, chunk, sizeof chunk)) > 0)
    bytes.append(chunk, (size_t)n);
  return bytes;
}

struct run_result {
  std::string out;
  std::string err;
  int status;
};

static bool operator==(const run_result &a, const run_result &b) {
  return a.out == b.out && a.err == b.err && a.status == b.status;
}

static std::ostream &operator<<(std::ostream &os, const run_result &r) {
  return os << "status " << r.status << ", stdout " << testing::PrintToString(r.out)
            << ", stderr " << testing::PrintToString(r.err);
}

// Runs fieldprobe with the spec words on input read in blocks of block bytes.
static run_result run_fieldprobe(const std::vector<std::string> &words, const std::string &input,
                                 size_t block) {
  const int in = memory_file(input);
  const int out = memory_file("");
  const int err = memory_file("");
  fflush(stdout);
  fflush(stderr);
  const int saved[3] = {dup(0), dup(1), dup(2)};
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  clearerr(stdin);
  clearerr(stdout);

  std::vector<std::string> argv = words;
  argv.insert(argv.begin(), "fieldprobe");
  input_set_block_size(block);
  const int status = run_in_process(fieldprobe_run, argv);
  input_set_block_size(input_block_capacity);
  fflush(stdout);  // as exit() would
  fflush(stderr);

  for (int fd = 0; fd < 3; fd++) {
    dup2(saved[fd], fd);
    close(saved[fd]);
  }
  clearerr(stdin);
  clearerr(stdout);
  run_result result = {file_contents(out), file_contents(err), status};
  close(in);
  close(out);
  close(err);
  return result;
}

struct run_case {
  std::vector<std::string> words;
  std::string input;
  run_result expected;
};

// Runs each case at every block size and compares with its expected result.
static void expect_runs(const run_case *rows, size_t count) {
  for (size_t i = 0; i < count; i++)
    for (size_t block : block_sizes)
      EXPECT_EQ(run_fieldprobe(rows[i].words, rows[i].input, block), rows[i].expected)
          << "input " << testing::PrintToString(rows[i].input) << " in blocks of " << block;
}

TEST(InputBlocks, LinesFieldsAndPushBacksAcrossBlockEnds) {
  // Results worked out by hand from the field rules; at block size 1 every
  // byte starts a block, at 2, 3 and 7 the fields straddle block ends.
  const std::string long_line = "123456789012 -0.001250 77e-3 abcdefghijk 4\n";
  const run_case rows[] = {
      {{"d", "d"}, "1 2\n\n3 4\n", {"1 2\n\n3 4\n", "", 0}},
      {{"d", "f6", "S2", "*", "U"}, long_line + long_line + "1 2.000000 10e9 x 5",
       {long_line + long_line + "1 2.000000 10e9 x 5", "", 0}},
      // The scan of 12 stops at the minus, pushed back for the line loop.
      {{"d", "d"}, "12-3\n",
       {"", "\nfieldprobe error:1:3: field 2 (d) is not delimitted by preceding space\n"
            "fieldprobe error:1:3: or the previous field 1 (d) is improperly formatted\n"
            "12-3\n  ^\n", 1}},
      // The second point ends the real scan; it is then a surplus field.
      {{"f1"}, "1.2.3\n", {"", "\nfieldprobe error:1:4: unknown field encountered\n1.2.3\n   ^\n", 1}},
      {{"d", "d", "d"}, "12 x7 5\nnext\n",
       {"", "\nfieldprobe error:1:3: integer value has no digits.\n12 x7 5\n  ^\n", 1}},
      // The context of a failure in the middle of a long line: its start came
      // in earlier blocks, its end is read on from later ones.
      {{"d", "d", "d", "d", "d", "d", "d", "d", "d", "d"}, "\n1 2 3 4 5 6 7 8 9 x 11 12 13\n14\n",
       {"\n", "\nfieldprobe error:2:18: integer value has no digits.\n"
                "1 2 3 4 5 6 7 8 9 x 11 12 13\n"
                "                 ^\n", 1}},
      {{"d"}, "7\n000000000000000000000x\n",
       {"7\n", "\nfieldprobe error:2:22: unknown field encountered\n"
               "000000000000000000000x\n                     ^\n", 1}},
      {{"s2"}, "0000000000.00000000012\n0000000000.000000000123\n",
       {"0000000000.00000000012\n",
        "\nfieldprobe error:2:23: value has 3 significant digits, requires 2.\n"
        "0000000000.000000000123\n                      ^\n", 1}},
      {{"f12"}, "-0.000000000001\n", {"-0.000000000001\n", "", 0}},
      // NUL and 0xFF are bytes like any other: a skip field takes them, and a
      // NUL glued to a number is a surplus field shown as it is.
      {{"*", "d"}, std::string("\xff\0x 1\n\0 2\0\n", 11),
       {std::string("\xff\0x 1\n", 6),
        "\nfieldprobe error:2:4: unknown field encountered\n" + std::string("\0 2\0\n", 5) +
            "   ^\n",
        1}},
      {{"U"}, "1\n-1", {"1\n", "\nfieldprobe error:2:2: negative integer value not allowed by spec.\n-1\n ^\n", 1}},
      {{"d", "d"}, "0 0\n1", {"0 0\n", "\nfieldprobe error:2:1: field 2 (d) not found on line\n1\n^\n", 1}},
      {{"d"}, "1\n  \n3\n", {"1\n", "\nfieldprobe error: field 1 (d) not found on line 2\n  \n  ^\n", 1}},
  };
  expect_runs(rows, sizeof rows / sizeof rows[0]);
}

TEST(InputBlocks, RandomInputsGiveTheSameRunAtEveryBlockSize) {
  // Bytes that make and break numbers, whitespace, and bytes no field takes.
  const std::string alphabet = std::string("0000111223456789+-..eE   \t\n\n\n\r\vx\xff\0", 35);
  const char *const spec_words[] = {"d", "U", "N", "u", "n", "", "F2", "S1", "f1+", "s2+",
                                    "*", "f2s1", "S2f3+", "F1s3"};
  std::mt19937 random(20261220);
  int failed_runs = 0;
  for (int round = 0; round < 400; round++) {
    std::vector<std::string> words;
    const int count = 1 + (int)(random() % 4);
    for (int i = 0; i < count; i++)
      words.push_back(spec_words[random() % (sizeof spec_words / sizeof spec_words[0])]);
    std::string input;
    const size_t length = random() % 200;
    if (round % 2 == 0) {
      for (size_t i = 0; i < length; i++)
        input += alphabet[random() % alphabet.size()];
    } else {  // whole numbers and their pieces, in every shape a scan can take
      const char *const pieces[] = {"12", "0", "007", "9", ".", "5.", ".25", "-", "+", "e",
                                    "E", "e-", "1.5e3", "40e-2", "-0", "+3", " ", " ", "\t",
                                    "\n", "\n", "\r\n", "x", "123456789012"};
      while (input.size() < length % 24)  // short: some of these runs pass
        input += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    }
    const run_result reference = run_fieldprobe(words, input, input_block_capacity);
    failed_runs += reference.status != 0;
    for (size_t block : block_sizes)
      ASSERT_EQ(run_fieldprobe(words, input, block), reference)
          << "input " << testing::PrintToString(input) << " in blocks of " << block;
  }
  // The comparison is worth something only when both outcomes occur.
  EXPECT_GT(failed_runs, 40);
  EXPECT_LT(failed_runs, 400);
}

TEST(InputBlocks, ValidTablesPassWholeAtEveryBlockSize) {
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
              (run_result{table, "", 0}))
        << "in blocks of " << block;
}

// The paths through the common lines besides the byte-by-byte one, and their names.
static const fieldprobe_path fast_paths[] = {fieldprobe_path_best, fieldprobe_path_words,
                                             fieldprobe_path_portable, fieldprobe_path_sse2,
                                             fieldprobe_path_avx2, fieldprobe_path_avx512};
static const char *const path_names[] = {"best", "exact", "words", "portable",
                                         "sse2", "avx2",  "avx512"};

// Runs fieldprobe as run_fieldprobe() does, on path.
static run_result run_on_path(const std::vector<std::string> &words, const std::string &input,
                              size_t block, fieldprobe_path path) {
  fieldprobe_set_path(path);
  run_result result = run_fieldprobe(words, input, block);
  fieldprobe_set_path(fieldprobe_path_best);
  return result;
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
    return sign() + (random() % 4 == 0 ? "00" : "") + digits(2, true) +
           (random() % 2 ? "e" : "E") + sign() + digits(1 + (int)(random() % 2), false);
  if (word == "s3") {
    if (random() % 2)
      return sign() + "0.00" + digits(3, true);
    return sign() + digits(3, true) + "e" + digits(1, false);
  }
  // The empty word: any real.
  return sign() + digits(1 + whole, false) + (random() % 2 ? "." + digits(whole, false) : "") +
         (random() % 3 == 0 ? "e" + sign() + digits(1 + (int)(random() % 3), false) : "");
}

// A field broken or stretched: bytes glued to it, a piece of a number in its
// place, long runs of digits and exponents.
static std::string damaged_field(const std::string &field, std::mt19937 &random) {
  static const char *const glued[] = {"x", ".", "-", "+", "e", "E", "\xff", "\r"};
  static const char *const pieces[] = {
      "-", "+", ".", "e", "1e", "..", "10e+", "+-1", "1.2.3", "1e5e5", "1e5.3", "12e3.45", ".e1",
      "-.", "0e", "e5", "-e5", ".5e", "5.e-", "12345678901234567890123",
      "0.000000000000000000000001", "1e0000000000012", "9e-00000000007",
      "7e99999999999999999999", "000", "-0", "+0", "0.0", "-0e5", "00.00"};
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

TEST(InputBlocks, EveryPathGivesTheByteByByteRun) {
  // Tables of common field shapes with a few damaged fields, empty, blank and
  // CRLF lines, lines around 64 bytes long and longer: every path through the
  // common lines against the byte-by-byte path alone, at every block size.
  for (fieldprobe_path path : fast_paths)
    if (!fieldprobe_has_path(path))
      printf("skipped: the %s path (this build or processor lacks it)\n", path_names[path]);
  const char *const spec_words[] = {"d", "U", "N", "u", "n", "*", "", "f3", "F2", "f2+", "S2", "s3"};
  std::mt19937 random(20261221);
  int failed_runs = 0;
  const int rounds = 120;
  for (int round = 0; round < rounds; round++) {
    std::vector<std::string> words;
    const int count = 1 + (int)(random() % 7);
    for (int i = 0; i < count; i++)
      words.push_back(spec_words[random() % (sizeof spec_words / sizeof spec_words[0])]);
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
    const run_result exact = run_on_path(words, input, input_block_capacity, fieldprobe_path_exact);
    failed_runs += exact.status != 0;
    for (fieldprobe_path path : fast_paths) {
      if (!fieldprobe_has_path(path))
        continue;
      for (size_t block : block_sizes)
        ASSERT_EQ(run_on_path(words, input, block, path), exact)
            << "path " << path_names[path] << ", input " << testing::PrintToString(input)
            << " in blocks of " << block;
    }
  }
  // Both outcomes must occur for the comparison to be worth something.
  EXPECT_GT(failed_runs, rounds / 10);
  EXPECT_LT(failed_runs, rounds * 9 / 10);
}

TEST(InputBlocks, DamagedFieldsGiveTheByteByByteRunOnEveryPath) {
  // Short tables, a third of their fields damaged: the first failing line ends
  // a run, so that each run holds the paths to the messages of one more.
  const char *const spec_words[] = {"d", "U", "N", "u", "n", "*", "", "f3", "F2", "f2+", "S2", "s3"};
  std::mt19937 random(41);
  int failed_runs = 0;
  const int rounds = 3000;
  for (int round = 0; round < rounds; round++) {
    std::vector<std::string> words;
    const int count = 1 + (int)(random() % 6);
    for (int i = 0; i < count; i++)
      words.push_back(spec_words[random() % (sizeof spec_words / sizeof spec_words[0])]);
    std::string input;
    for (int line = (int)(random() % 4); line >= 0; line--) {
      for (int field = 0; field < count; field++) {
        std::string text = valid_field(words[field], random);
        if (random() % 3 == 0)
          text = damaged_field(text, random);
        input += text + (field + 1 < count ? " " : "\n");
      }
    }
    const run_result exact = run_on_path(words, input, input_block_capacity, fieldprobe_path_exact);
    failed_runs += exact.status != 0;
    for (fieldprobe_path path : fast_paths) {
      if (!fieldprobe_has_path(path))
        continue;
      ASSERT_EQ(run_on_path(words, input, input_block_capacity, path), exact)
          << "path " << path_names[path] << ", words " << testing::PrintToString(words)
          << ", input " << testing::PrintToString(input);
    }
  }
  EXPECT_GT(failed_runs, rounds / 4);
  EXPECT_LT(failed_runs, rounds * 9 / 10);
}

TEST(InputBlocks, RealFieldsAtTheEdgesOfTheirShortTestsGiveTheByteByByteRun) {
  // The words whose real fields the masks try with a test of one requirement
  // (a precision alone, or the significant digits of scientific notation
  // alone), and a few that take the full test, against fields on either side
  // of each comparison: the counts one off, zeros in front, a part without
  // digits, a second point or mark, signs in and out of place.
  const char *const words[] = {"f3",  "F3",  "f2+", "F2+", "f1", "F40", "f2147483647", "S2",
                               "S2+", "S1",  "S3+", "S2f1", "s2", "F2s2", ""};
  const char *const fields[] = {
      "1.234", "-1.234", "+.234", "1.23", "1.2345", ".23", "0.000", "-.5", "5.", ".", "-.",
      "1..2", "1.2.3", "1.2+3", "1.23-", "+-1.234", "1.234e0", "12.3e-2", "1.5e3", "12e3",
      "12e-3", "+12E+3", "-05e3", "05e3", "0e1", "00e5", "012e4", "12e", "12e+", "e12",
      "1e5e5", "12.e3", "+-12e3", "12e3-", "12e+-3", "1.2e3", "123456789e1", "9e-00000000007",
      "12e123456789012", "1.00000000000000000000000000000000000000001", "12", "-7", "0"};
  for (const char *word : words) {
    for (const char *field : fields) {
      // After an empty line, so that the masks take the line, alone and
      // between two other fields.
      const std::string alone = std::string("\n") + field + "\n";
      const std::string between = std::string("\nname ") + field + " 7\n";
      const std::vector<std::vector<std::string>> runs = {{word}, {"*", word, "d"}};
      const std::string inputs[] = {alone, between};
      for (int i = 0; i < 2; i++) {
        const run_result exact =
            run_on_path(runs[i], inputs[i], input_block_capacity, fieldprobe_path_exact);
        for (fieldprobe_path path : fast_paths) {
          if (!fieldprobe_has_path(path))
            continue;
          ASSERT_EQ(run_on_path(runs[i], inputs[i], input_block_capacity, path), exact)
              << "path " << path_names[path] << ", word " << word << ", input "
              << testing::PrintToString(inputs[i]);
        }
      }
    }
  }
}

// The tests above pass over a path this build or processor lacks; these
// say so where ctest shows it.
static void expect_table_on_path(fieldprobe_path path, const char *lacking) {
  if (!fieldprobe_has_path(path))
    GTEST_SKIP() << "this build or processor lacks " << lacking << ": the " << path_names[path]
                 << " path is not tested here";
  const std::string table = "12 7 3.141 15E+02 x 0.25\n-4 1 0.000 20e-1 x 1.000\n+0 99 -1.500\n";
  const std::vector<std::string> words = {"d", "U", "f3", "S2", "*", "f2+"};
  EXPECT_EQ(run_on_path(words, table, input_block_capacity, path),
            run_on_path(words, table, input_block_capacity, fieldprobe_path_exact));
}

TEST(InputBlocks, TheAvx2PathIsTestedWhereTheProcessorHasIt) {
  expect_table_on_path(fieldprobe_path_avx2, "AVX2");
}

TEST(InputBlocks, TheAvx512PathIsTestedWhereTheProcessorHasIt) {
  expect_table_on_path(fieldprobe_path_avx512, "AVX-512BW");
}

TEST(InputBlocks, ThePathsAreThoseOfTheBuildAndProcessor) {
  EXPECT_TRUE(fieldprobe_has_path(fieldprobe_path_best));
  EXPECT_TRUE(fieldprobe_has_path(fieldprobe_path_exact));
  EXPECT_TRUE(fieldprobe_has_path(fieldprobe_path_words));
  EXPECT_TRUE(fieldprobe_has_path(fieldprobe_path_portable));
#if defined(__x86_64__)
  EXPECT_TRUE(fieldprobe_has_path(fieldprobe_path_sse2));
  EXPECT_EQ(fieldprobe_has_path(fieldprobe_path_avx2), (bool)__builtin_cpu_supports("avx2"));
  EXPECT_EQ(fieldprobe_has_path(fieldprobe_path_avx512),
            __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"));
#else
  EXPECT_FALSE(fieldprobe_has_path(fieldprobe_path_sse2));
  EXPECT_FALSE(fieldprobe_has_path(fieldprobe_path_avx2));
  EXPECT_FALSE(fieldprobe_has_path(fieldprobe_path_avx512));
#endif
}

// The bytes, in order, and the line lengths that a getc loop with ungetc after
// every third byte sees; the input layer must hand out and count the same.
TEST(InputBlocks, ReadCharAgreesWithGetc) {
  std::mt19937 random(11);
  std::string text;
  for (int i = 0; i < 5000; i++)
    text += "ab\n\xff\0 9"[random() % 7];
  for (size_t block : block_sizes) {
    for (bool descriptor : {true, false}) {
      FILE *oracle = fmemopen(text.data(), text.size(), "r");
      const int fd = memory_file(text);
      FILE *in = descriptor ? fdopen(fd, "r") : fmemopen(text.data(), text.size(), "r");
      ASSERT_NE(in, nullptr);
      char *written = nullptr;
      size_t written_size = 0;
      FILE *out = open_memstream(&written, &written_size);
      input_start(out);
      input_set_block_size(block);
      unsigned long expected_column = 0;
      for (long i = 0;; i++) {
        int c = getc(oracle);
        int got = read_char(in);
        if (i % 3 == 0 && c != EOF) {
          ungetc(c, oracle);
          unread_char(in);
          ASSERT_EQ(current_column(), expected_column) << "block " << block << " byte " << i;
          c = getc(oracle);
          got = read_char(in);
        }
        ASSERT_EQ(got, c) << "block " << block << " byte " << i;
        if (c == EOF)
          break;
        expected_column++;
        ASSERT_EQ(current_column(), expected_column) << "block " << block << " byte " << i;
        if (c == '\n') {
          flush_line();
          expected_column = 0;
        }
      }
      flush_line();
      copy_accepted_lines();
      fclose(out);
      EXPECT_EQ(std::string(written, written_size), text) << "block " << block;
      free(written);
      EXPECT_EQ(read_char(in), EOF);  // the end stays the end
      fclose(in);
      fclose(oracle);
      input_set_block_size(input_block_capacity);
    }
  }
}

TEST(InputBlocks, ContextOfALongLineComesFromRecordBlockAndLaterReads) {
  // A line of 300 bytes; the context after reading read bytes of it is the
  // whole line and a caret under column read, and reading goes on after it.
  std::string line;
  for (int i = 0; i < 300; i++)
    line += (char)('a' + i % 26);
  const std::string text = line + "\nrest";
  for (size_t block : block_sizes) {
    for (size_t read : {1, 2, 7, 150, 299, 300, 301}) {
      const int fd = memory_file(text);
      FILE *in = fdopen(fd, "r");
      input_start(stdout);  // accepts no line
      input_set_block_size(block);
      for (size_t i = 0; i < read; i++)
        read_char(in);
      if (read > 1) {  // a push-back first, as a scan that stops does
        unread_char(in);
        read_char(in);
      }
      char *shown = nullptr;
      size_t shown_size = 0;
      FILE *out = open_memstream(&shown, &shown_size);
      show_error_context(out, in);
      fclose(out);
      const std::string expected = line + "\n" + std::string(read - 1, ' ') + "^\n";
      EXPECT_EQ(std::string(shown, shown_size), expected) << "block " << block << " read " << read;
      free(shown);
      std::string rest;
      int c;
      while ((c = read_char(in)) != EOF)
        rest += (char)c;
      EXPECT_EQ(rest, "rest") << "block " << block << " read " << read;
      fclose(in);
      input_set_block_size(input_block_capacity);
    }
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
  dup2(ends[0], 0);
  alarm(10);  // a read that waits for more is killed by the alarm
  char *argv[] = {(char *)"fieldprobe", (char *)"d", nullptr};
  fieldprobe_run(2, argv);
}

TEST(InputBlocksDeathTest, AnOpenPipeIsCheckedAsItsBytesArrive) {
  EXPECT_EXIT(check_open_pipe(), testing::ExitedWithCode(1),
              testing::Eq("\nfieldprobe error:3:0: integer value has no digits.\n"));
}

// A user at a terminal types lines into an open pipe: each accepted line must
// reach the terminal while the checker waits for the next one, not later.
TEST(InputBlocks, AcceptedLinesReachATerminalBeforeTheNextRead) {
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
    _exit(fieldprobe_run(3, argv));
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
