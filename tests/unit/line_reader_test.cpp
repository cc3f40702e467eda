// line_reader_test.cpp - the block reader on its own: lines handed out as they
// arrive. Its lines against fgets()'s are held in line_loop_test.cpp.
#include <stdio.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "line_reader.h"

TEST(LineReader, HandsOutLinesAsTheyArriveOnAPipe) {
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
