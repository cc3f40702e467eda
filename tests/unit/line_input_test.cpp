// line_input_test.cpp - the input layer of fieldprobe: the bytes it hands out
// and takes back, the line record, the copy-out of accepted lines and the
// error context, in the default block and at small block sizes, where lines
// and push-backs cross block ends.
#include <stdio.h>
#include <stdlib.h>

#include <random>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "line_input.h"
#include "line_input_streams.h"
#include "run_in_process.h"

// The block sizes every comparison runs at; the last is the default.
static const size_t block_sizes[] = {1, 2, 3, 7, input_block_capacity};

// The error context that show_error_context() writes for in.
static std::string context_shown(FILE *in) {
  char *text = nullptr;
  size_t size = 0;
  FILE *out = open_memstream(&text, &size);
  show_error_context(out, in);
  fclose(out);
  const std::string shown(text, size);
  free(text);
  return shown;
}

TEST(LineInput, ContextShowsTheWholeLineAndReadsNoFurther) {
  struct {
    const char *text;
    int read;  // bytes read before the context is shown
    const char *context;
    const char *left;
  } rows[] = {
      {"a\tb\ncd", 2, "a\tb\n ^\n", "cd"},  // a tab is one column
      {"ab\ncd", 3, "ab\n  ^\n", "cd"},     // at the newline: caret after the line
      {"ab", 1, "ab\n^\n", ""},
      {"ab\ncd", 0, "", "ab\ncd"},  // column 0: nothing shown, nothing read
  };
  for (const auto &row : rows) {
    start_accepting();
    FILE *in = stream_of(row.text);
    for (int i = 0; i < row.read; i++)
      read_char(in);
    EXPECT_EQ(context_shown(in), row.context) << row.text << " after " << row.read;
    EXPECT_EQ(rest_of(in), row.left) << row.text << " after " << row.read;
    fclose(in);
  }
}

TEST(LineInput, EveryByteIsRecordedAndFlushedUnchanged) {
  start_accepting();
  const std::string bytes("\xff\0\r x\n", 6);
  FILE *in = stream_of(bytes);
  EXPECT_EQ(read_char(in), 0xff);  // not end of input
  unread_char(in);
  EXPECT_EQ(input_current_column(), 0u);
  int c;
  while ((c = read_char(in)) != EOF)
    ;
  EXPECT_EQ(input_current_column(), bytes.size());
  fclose(in);

  EXPECT_EQ(accepted_bytes(), bytes);
  EXPECT_EQ(input_current_column(), 0u);
  EXPECT_NE(line_record.storage, nullptr);
}

// The bytes, in order, and the line lengths that a getc loop with ungetc after
// every third byte sees; the input layer must hand out and count the same.
TEST(LineInput, ReadCharAgreesWithGetc) {
  std::mt19937 random(11);
  std::string text;
  for (int i = 0; i < 5000; i++)
    text += "ab\n\xff\0 9"[random() % 7];
  for (size_t block : block_sizes) {
    for (bool descriptor : {true, false}) {
      FILE *oracle = fmemopen(text.data(), text.size(), "r");
      FILE *in = input_of_bytes(text, descriptor);
      ASSERT_NE(in, nullptr);
      char *written = nullptr;
      size_t written_size = 0;
      FILE *out = open_memstream(&written, &written_size);
      input_start(out, block);
      unsigned long expected_column = 0;
      for (long i = 0;; i++) {
        int c = getc(oracle);
        int got = read_char(in);
        if (i % 3 == 0 && c != EOF) {
          ungetc(c, oracle);
          unread_char(in);
          ASSERT_EQ(input_current_column(), expected_column) << "block " << block << " byte " << i;
          c = getc(oracle);
          got = read_char(in);
        }
        ASSERT_EQ(got, c) << "block " << block << " byte " << i;
        if (c == EOF)
          break;
        expected_column++;
        ASSERT_EQ(input_current_column(), expected_column) << "block " << block << " byte " << i;
        if (c == '\n') {
          flush_line();
          expected_column = 0;
        }
      }
      flush_line();
      input_copy_accepted_lines();
      fclose(out);
      EXPECT_EQ(std::string(written, written_size), text) << "block " << block;
      free(written);
      EXPECT_EQ(read_char(in), EOF);  // the end stays the end
      fclose(in);
      fclose(oracle);
    }
  }
}

TEST(LineInput, ContextOfALongLineComesFromRecordBlockAndLaterReads) {
  // A line of 300 bytes; the context after reading read bytes of it is the
  // whole line and a caret under column read, and reading goes on after it.
  std::string line;
  for (int i = 0; i < 300; i++)
    line += (char)('a' + i % 26);
  const std::string text = line + "\nrest";
  for (size_t block : block_sizes) {
    for (size_t read : {1, 2, 7, 150, 299, 300, 301}) {
      FILE *in = input_of_bytes(text, true);
      ASSERT_NE(in, nullptr);
      input_start(stdout, block);  // accepts no line
      for (size_t i = 0; i < read; i++)
        read_char(in);
      if (read > 1) {  // a push-back first, as a scan that stops does
        unread_char(in);
        read_char(in);
      }
      const std::string expected = line + "\n" + std::string(read - 1, ' ') + "^\n";
      EXPECT_EQ(context_shown(in), expected) << "block " << block << " read " << read;
      EXPECT_EQ(rest_of(in), "rest") << "block " << block << " read " << read;
      fclose(in);
    }
  }
}

// Reads a byte of one stream and pushes it back onto another.
static void unread_onto_another_stream() {
  start_accepting();
  FILE *in = stream_of("ab");
  FILE *other = fmemopen((void *)"cd", 2, "r");
  read_char(in);
  unread_char(other);
  exit(0);
}

TEST(LineInputDeathTest, APushBackOntoAnotherStreamIsACheckStop) {
  EXPECT_EXIT(unread_onto_another_stream(), testing::ExitedWithCode(2),
              testing::EndsWith(": unread_char: check failed: in == input_position.in\n"));
}
