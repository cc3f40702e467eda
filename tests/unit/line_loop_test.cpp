// line_loop_test.cpp - the line loop in process, on memory streams, descriptors
// and pipes, held against a plain fgets() loop.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "fgets_line_loop.h"
#include "line_loop.h"
#include "line_reader.h"
#include "output_words.h"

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
  line_loop_settings settings = {4096, ' ', '\n', 0};
  EXPECT_EQ(line_loop_run(in, out, &settings), 0);
  fclose(in);
  fclose(out);
  EXPECT_EQ(std::string(bytes, length), "1 2\n\n3\n");
  free(bytes);
}

// One run's results, standard error included.
struct loop_result {
  std::string out;
  std::string err;
  int status;

  bool operator==(const loop_result &) const = default;
};

// A stream of bytes: through a descriptor (read(2)) or a memory stream (fread).
static FILE *open_input(const std::string &bytes, bool with_descriptor) {
  if (!with_descriptor)
    return fmemopen((void *)bytes.data(), bytes.size(), "r");
  int fd = memfd_create("line-loop-input", 0);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != (ssize_t)bytes.size() ||
      lseek(fd, 0, SEEK_SET) != 0)
    return nullptr;
  return fdopen(fd, "r");
}

// Runs loop on in with settings, from a fresh value count.
static loop_result run_loop(int (*loop)(FILE *, FILE *, const line_loop_settings *), FILE *in,
                            const line_loop_settings &settings) {
  value_count = 0;
  char *bytes = nullptr;
  size_t length = 0;
  FILE *out = open_memstream(&bytes, &length);
  testing::internal::CaptureStderr();
  int status = loop(in, out, &settings);
  std::string err = testing::internal::GetCapturedStderr();
  fclose(out);
  loop_result result = {std::string(bytes, length), err, status};
  free(bytes);
  return result;
}

// Inputs built from the pieces that matter to the reader and the keyword test:
// newlines, NULs, blanks, runs near the line sizes tried, OUTPUT lines with values,
// quoted and colon words, and whole OUTPUT lines of number shapes, damaged ones
// included, short and longer than a group of 64 bytes.
static std::string random_input(std::mt19937 &random) {
  static const char *const pieces[] = {
      "OUTPUT ", "OUTPUT\t", "OUTPUT", " OUTPUT 1 2\n", "\n", "\n", " ", "\t", "1", "-2.5e3 ",
      ".5", ":a: ", ":a:b ", "'q ", "x", "\r\n", "noise", "OUTPUTS 9\n", "\xff", "OUTPUT\n"};
  static const char *const words[] = {"5", "-5", "+.5", "5.", "1.e5", "1.5E-3", "1e5", "--1",
                                      ".", ":a:", "::", ":", ":a:b:", "'q", "\\4", "5\r",
                                      "\xff", "0.742659", "2.8947e+03", "x", "-3.2768e+04"};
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

static const char *const path_names[] = {"best", "exact", "portable", "sse2", "avx2", "avx512"};

// Each path of the line loop, held to the fgets() loop.
class LineLoopPaths : public testing::TestWithParam<line_loop_path> {};

TEST_P(LineLoopPaths, FollowsTheFgetsLoopAtEveryLineAndBlockSize) {
  if (!line_loop_has_path(GetParam()))
    GTEST_SKIP() << "this build or processor lacks the path " << path_names[GetParam()]
                 << " (AVX2 and AVX-512 need a processor that has them)";
  static const size_t line_sizes[] = {2, 3, 4, 5, 8, 17, 100, 4096};
  static const size_t block_sizes[] = {1, 2, 3, 7, 64, 0};
  std::mt19937 random(20261220);
  for (int round = 0; round < 300; round++) {
    std::string input = random_input(random);
    for (size_t line_size : line_sizes) {
      line_loop_settings settings = {line_size, round % 2 ? ' ' : '\n', '\n', 0};
      FILE *reference_in = open_input(input, false);
      ASSERT_NE(reference_in, nullptr);
      loop_result expected = run_loop(fgets_line_loop, reference_in, settings);
      fclose(reference_in);
      settings.path = GetParam();
      for (size_t block : block_sizes) {
        for (bool with_descriptor : {true, false}) {
          settings.read_block_size = block;
          FILE *in = open_input(input, with_descriptor);
          ASSERT_NE(in, nullptr);
          loop_result got = run_loop(line_loop_run, in, settings);
          fclose(in);
          ASSERT_EQ(got, expected) << "input " << testing::PrintToString(input) << ", line size "
                                   << line_size << ", block " << block
                                   << (with_descriptor ? ", read(2)" : ", fread");
        }
      }
    }
  }
}

TEST_P(LineLoopPaths, FollowsTheFgetsLoopOnALogOfManyBlocks) {
  if (!line_loop_has_path(GetParam()))
    GTEST_SKIP() << "this build or processor lacks the path " << path_names[GetParam()]
                 << " (AVX2 and AVX-512 need a processor that has them)";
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
    line_loop_settings settings = {line_size, '\n', '\n', 0};
    FILE *reference_in = open_input(input, false);
    ASSERT_NE(reference_in, nullptr);
    loop_result expected = run_loop(fgets_line_loop, reference_in, settings);
    fclose(reference_in);
    settings.path = GetParam();
    for (size_t block : {(size_t)0, (size_t)4093}) {
      settings.read_block_size = block;
      FILE *in = open_input(input, true);
      ASSERT_NE(in, nullptr);
      loop_result got = run_loop(line_loop_run, in, settings);
      fclose(in);
      EXPECT_EQ(got, expected) << "line size " << line_size << ", block " << block;
    }
  }
}

// The test's name for a path.
static std::string loop_path_name(const testing::TestParamInfo<line_loop_path> &param) {
  return path_names[param.param];
}

INSTANTIATE_TEST_SUITE_P(Paths, LineLoopPaths,
                         testing::Values(line_path_best, line_path_exact, line_path_portable,
                                         line_path_sse2, line_path_avx2, line_path_avx512),
                         loop_path_name);

TEST(LineLoop, ReportsAFailedReadAsTheFgetsLoopDoes) {
  line_loop_settings settings = {4096, '\n', '\n', 0};
  FILE *reference_in = fopen(".", "r");
  ASSERT_NE(reference_in, nullptr);
  loop_result expected = run_loop(fgets_line_loop, reference_in, settings);
  fclose(reference_in);
  EXPECT_EQ(expected.err, "stdin: Is a directory\n");
  FILE *in = fopen(".", "r");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(run_loop(line_loop_run, in, settings), expected);
  fclose(in);
}

TEST(LineLoop, HandsOutLinesAsTheyArriveOnAPipe) {
  // The writer keeps the pipe open: the first line must be handled without
  // waiting for a block or the end of input.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "OUTPUT 1\nOUTPUT", 15), 15);
  line_reader reader;
  FILE *in = fdopen(fds[0], "r");
  ASSERT_TRUE(line_reader_open(&reader, in, 4096, 0));
  size_t stored = 0;
  char *line = line_reader_next(&reader, &stored);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(std::string(line, stored), "OUTPUT 1\n");
  ASSERT_EQ(write(fds[1], " 2", 2), 2);
  close(fds[1]);
  line = line_reader_next(&reader, &stored);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(std::string(line), "OUTPUT 2");
  EXPECT_EQ(line_reader_next(&reader, &stored), nullptr);
  EXPECT_EQ(reader.error, 0);
  line_reader_close(&reader);
  fclose(in);
}
