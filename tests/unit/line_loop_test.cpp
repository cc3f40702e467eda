// line_loop_test.cpp - the line loop in process, on memory streams, descriptors
// and pipes, held against a plain fgets() loop.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fgets_line_loop.h"
#include "line_loop.h"
#include "mask_paths.h"
#include "output_words.h"
#include "run_in_process.h"

TEST(LineLoop, ReadsAndWritesTheStreamsItIsGiven) {
  // yieldrow mode by hand: the first line has no value yet, so no empty line; the
  // third ends an output line with no value; the last lacks its newline.
  value_count = 0;
  char input[] = "OUTPUT x\nOUTPUT 1\t 2\nnoise 5\nOUTPUT y\nOUTPUT 3";
  FILE *in = fmemopen(input, strlen(input), "r");
  ASSERT_NE(in, nullptr);
  char *bytes = nullptr;
  size_t length = 0;
  FILE *out = open_memstream(&bytes, &length);
  ASSERT_NE(out, nullptr);
  line_loop_settings settings = {4096, ' ', '\n', 0, byte_mask_best()};
  EXPECT_EQ(line_loop_run(in, out, &settings), 0);
  fclose(in);
  fclose(out);
  EXPECT_EQ(std::string(bytes, length), "1 2\n\n3\n");
  free(bytes);
}

// Runs loop on in with settings, from a fresh value count.
static stream_run run_loop(int (*loop)(FILE *, FILE *, const line_loop_settings *), FILE *in,
                           const line_loop_settings &settings) {
  value_count = 0;
  return run_capturing(in, [&](FILE *from, FILE *out) { return loop(from, out, &settings); });
}

// Inputs built from the pieces that matter to the reader and the keyword test:
// newlines, NULs, blanks, runs near the line sizes tried, OUTPUT lines with values,
// quoted and colon words, and whole OUTPUT lines of number shapes, damaged ones
// included, short and longer than a group of 64 bytes.
static std::string random_input(std::mt19937 &random) {
  static const char *const pieces[] = {
      "OUTPUT ", "OUTPUT\t",    "OUTPUT", " OUTPUT 1 2\n", "\n",    "\n",  " ", "\t",
      "1",       "-2.5e3 ",     ".5",     ":a: ",          ":a:b ", "'q ", "x", "\r\n",
      "noise",   "OUTPUTS 9\n", "\xff",   "OUTPUT\n"};
  static const char *const words[] = {"5",          "-5",  "+.5",        "5.",  "1.e5", "1.5E-3",
                                      "1e5",        "--1", ".",          ":a:", "::",   ":",
                                      ":a:b:",      "'q",  "\\4",        "5\r", "\xff", "0.742659",
                                      "2.8947e+03", "x",   "-3.2768e+04"};
  std::string input;
  int count = (int)(random() % 40);
  for (int i = 0; i < count; i++) {
    switch (random() % 10) {
    case 0:
      input.append(random() % 120, "xy7 "[random() % 4]);
      break;
    case 1:
      input.push_back('\0');
      break;
    case 2:
    case 3: {
      input += random() % 4 ? "OUTPUT " : "  OUTPUT\t";
      for (int w = (int)(random() % 14); w > 0; w--) {
        input += words[random() % (sizeof words / sizeof words[0])];
        input += random() % 5 ? " " : "\t  ";
      }
      input += random() % 8 ? "\n" : "\r\n";
      break;
    }
    default:
      input += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    }
  }
  return input;
}

// The exact path of the line loop, as a parameter beside the paths of the masks.
static const mask_path_copy exact_loop = {byte_mask_paths, false};

// The paths of the line loop: the exact one and each path of the masks this build
// has, with each copy of the fast room's scan.
static std::vector<mask_path_copy> loop_paths() {
  std::vector<mask_path_copy> paths = {exact_loop};
  for (mask_path_copy copy : mask_copies_built())
    paths.push_back(copy);
  return paths;
}

// The masks of copy, or null for the exact path and for a copy this processor lacks.
static const byte_mask_ops *path_masks(mask_path_copy copy) {
  return copy.path == exact_loop.path ? nullptr : byte_mask_copy_of(copy.path, copy.bits);
}

// Each path of the line loop, held to the fgets() loop.
class LineLoopPaths : public testing::TestWithParam<mask_path_copy> {
 protected:
  void SetUp() override {
    if (GetParam().path != exact_loop.path && !path_masks(GetParam()))
      MASK_PATH_SKIP(GetParam());
  }
};

TEST_P(LineLoopPaths, FollowsTheFgetsLoopAtEveryLineAndBlockSize) {
  static const size_t line_sizes[] = {2, 3, 4, 5, 8, 17, 100, 4096};
  static const size_t block_sizes[] = {1, 2, 3, 7, 64, 0};
  std::mt19937 random(20261220);
  for (int round = 0; round < 300; round++) {
    std::string input = random_input(random);
    for (size_t line_size : line_sizes) {
      line_loop_settings settings = {line_size, round % 2 ? ' ' : '\n', '\n', 0, nullptr};
      FILE *reference_in = input_of_bytes(input, false);
      ASSERT_NE(reference_in, nullptr);
      stream_run expected = run_loop(fgets_line_loop, reference_in, settings);
      fclose(reference_in);
      settings.masks = path_masks(GetParam());
      for (size_t block : block_sizes) {
        for (bool with_descriptor : {true, false}) {
          settings.read_block_size = block;
          FILE *in = input_of_bytes(input, with_descriptor);
          ASSERT_NE(in, nullptr);
          stream_run got = run_loop(line_loop_run, in, settings);
          fclose(in);
          ASSERT_EQ(got, expected)
              << "input " << testing::PrintToString(input) << ", line size " << line_size
              << ", block " << block << (with_descriptor ? ", read(2)" : ", fread");
        }
      }
    }
  }
}

TEST_P(LineLoopPaths, FollowsTheFgetsLoopOnALogOfManyBlocks) {
  // A log like the benchmark's, a few default blocks long, with a damaged line
  // now and then: lines cross the blocks' ends and the exact loop takes over and
  // hands back again and again.
  std::mt19937 random(7);
  std::string input;
  for (int step = 1; input.size() < 600000; step++) {
    char line[200];
    if (step % 10 == 0)
      snprintf(line, sizeof line, "OUTPUT %d %.6f %.4e\n", (int)(random() % 100000),
               random() / 4294967296.0, random() / 65536.0 - 32768.0);
    else
      snprintf(line, sizeof line, "%sstep %d time %.6f\n", step % 3 ? "" : "  ", step,
               step * 0.001);
    input += line;
    if (step % 997 == 0)
      input += step % 2 ? "OUTPUT 'quoted' 5\n" : "OUTPUT 1\0002\n";
  }
  input += "OUTPUT 7 :end";  // the colon error on the last line, without a newline
  for (size_t line_size : {4096, 40}) {
    line_loop_settings settings = {line_size, '\n', '\n', 0, nullptr};
    FILE *reference_in = input_of_bytes(input, false);
    ASSERT_NE(reference_in, nullptr);
    stream_run expected = run_loop(fgets_line_loop, reference_in, settings);
    fclose(reference_in);
    settings.masks = path_masks(GetParam());
    for (size_t block : {(size_t)0, (size_t)4093}) {
      settings.read_block_size = block;
      FILE *in = input_of_bytes(input, true);
      ASSERT_NE(in, nullptr);
      stream_run got = run_loop(line_loop_run, in, settings);
      fclose(in);
      EXPECT_EQ(got, expected) << "line size " << line_size << ", block " << block;
    }
  }
}

// The fgets() loop's result on input with settings (whose masks it ignores).
static stream_run reference_result(const std::string &input, line_loop_settings settings) {
  FILE *in = input_of_bytes(input, false);
  if (!in)
    return {"", "the input could not be opened", -1};
  stream_run expected = run_loop(fgets_line_loop, in, settings);
  fclose(in);
  return expected;
}

// The line loop's result on input, read through a descriptor with settings.
static stream_run loop_run_of(const std::string &input, const line_loop_settings &settings) {
  FILE *in = input_of_bytes(input, true);
  if (!in)
    return {"", "the input could not be opened", -1};
  stream_run got = run_loop(line_loop_run, in, settings);
  fclose(in);
  return got;
}

// A log of one shape, lines lines long: dense OUTPUT lines (a label and nine %f or
// %e values, four lines in five), wide ones (48 values), words of 64 bytes and
// more, text among the values, and short and empty lines.
static std::string shaped_log(int shape, int lines, std::mt19937 &random) {
  std::string log;
  char value[40];
  for (int i = 0; i < lines; i++) {
    switch (shape) {
    case 0:
    case 1:
      if (i % 5 == 4) {
        log += "step 5 time 0.005 events 3\n";
        continue;
      }
      log += "OUTPUT :r" + std::to_string(random() % 1000) + ":";
      for (int k = 0; k < 9; k++) {
        snprintf(value, sizeof value, shape ? " %.6e" : " %.6f",
                 (random() / 4294967296.0 - 0.3) * 1000);
        log += value;
      }
      break;
    case 2:
      log += "OUTPUT :cell: step";
      for (int k = 0; k < 48; k++) {
        snprintf(value, sizeof value, random() % 8 ? " %.6f" : "\t %.3f",
                 (random() / 4294967296.0 - 0.5) * 100);
        log += value;
      }
      break;
    case 3:
      log += "OUTPUT :" + std::string(64 + random() % 40, 'a') + ": " +
             std::string(64 + random() % 40, '7') + " " + std::string(70, 'w') + " 1.5";
      break;
    default:
      log += random() % 3 ? "" : (random() % 2 ? "OUTPUT 1" : "ab");
    }
    log += "\n";
  }
  return log;
}

TEST_P(LineLoopPaths, FollowsTheFgetsLoopOnLogsOfEveryShapeAtEveryOffset) {
  // Each log behind a first line of 0 to 64 bytes, so that lines and words cross
  // the 64-byte groups and the blocks' ends at every offset, in both modes.
  std::mt19937 random(22);
  for (int shape = 0; shape < 5; shape++) {
    std::string log = shaped_log(shape, 40, random);
    for (size_t offset = 0; offset <= 64; offset++) {
      std::string input = std::string(offset, 'x') + "\n" + log;
      for (char separator : {'\n', ' '}) {
        line_loop_settings settings = {4096, separator, '\n', 0, path_masks(GetParam())};
        stream_run expected = reference_result(input, settings);
        for (size_t block : {1, 2, 3, 7, 0}) {
          if (block == 1 && offset % 16 != 0)
            continue;  // a byte at a time, each cut line is read again: a few offsets do
          settings.read_block_size = block;
          ASSERT_EQ(loop_run_of(input, settings), expected)
              << "shape " << shape << ", offset " << offset << ", block " << block << ", separator "
              << (int)separator;
        }
      }
    }
  }
}

TEST_P(LineLoopPaths, FollowsTheFgetsLoopOnLinesLongerThanTheDefaultLimit) {
  // Lines of 5 to 12 KB under -Z 16384, values and text, crossing the blocks; one
  // of them too long for -Z 8192.
  std::mt19937 random(4096);
  std::string input;
  for (int i = 0; i < 12; i++) {
    input += i % 2 ? "OUTPUT :row:" : "text";
    for (int k = 0; k < 400 + i * 40; k++)
      input += " " + std::to_string(random() % 1000) + "." + std::to_string(random() % 100);
    input += "\n";
  }
  for (size_t line_size : {16384, 8192}) {
    for (char separator : {'\n', ' '}) {
      line_loop_settings settings = {line_size, separator, '\n', 0, path_masks(GetParam())};
      stream_run expected = reference_result(input, settings);
      for (size_t block : {7, 4093, 0}) {
        settings.read_block_size = block;
        ASSERT_EQ(loop_run_of(input, settings), expected)
            << "line size " << line_size << ", block " << block;
      }
    }
  }
}

// The test's name for a path: the masks' own name.
static std::string loop_path_name(const testing::TestParamInfo<mask_path_copy> &param) {
  return param.param.path == exact_loop.path ? "exact" : mask_path_test_name(param);
}

INSTANTIATE_TEST_SUITE_P(Paths, LineLoopPaths, testing::ValuesIn(loop_paths()), loop_path_name);

TEST(LineLoop, ReportsAFailedReadAsTheFgetsLoopDoes) {
  line_loop_settings settings = {4096, '\n', '\n', 0, byte_mask_best()};
  FILE *reference_in = fopen(".", "r");
  ASSERT_NE(reference_in, nullptr);
  stream_run expected = run_loop(fgets_line_loop, reference_in, settings);
  fclose(reference_in);
  EXPECT_EQ(expected.err, "stdin: Is a directory\n");
  FILE *in = fopen(".", "r");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(run_loop(line_loop_run, in, settings), expected);
  fclose(in);
}
