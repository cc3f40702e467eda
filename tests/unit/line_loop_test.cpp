// line_loop_test.cpp - the line loop in process, on memory streams.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "line_loop.h"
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
  line_loop_settings settings = {4096, ' ', '\n'};
  EXPECT_EQ(line_loop_run(in, out, &settings), 0);
  fclose(in);
  fclose(out);
  EXPECT_EQ(std::string(bytes, length), "1 2\n\n3\n");
  free(bytes);
}
