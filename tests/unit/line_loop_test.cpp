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
// quoted and colon words.
static std::string random_input(std::mt19937 &random) {
  static const char *const pieces[] = {
      "OUTPUT ", "OUTPUT\t", "OUTPUT", " OUTPUT 1 2\n", "\n", "\n", " ", "\t", "1", "-2.5e3 ",
      ".5", ":a: ", ":a:b ", "'q ", "x", "\r\n", "noise", "OUTPUTS 9\n"};
  std::string input;
  int count = (int)(random() % 40);
  for (int i = 0; i < count; i++) {
    switch (random() % 8) {
    case 0:
      input.append(random() % 120, "xy7 "[random() % 4]);
      break;
    case 1:
      input.push_back('\0');
      break;
    default:
      input += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    }
  }
  return input;
}

TEST(LineLoop, FollowsTheFgetsLoopAtEveryLineAndBlockSize) {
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
