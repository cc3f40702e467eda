// line_input_streams.h - the input layer of fieldprobe (line_input.h) on memory
// streams, for the tests of line_input and of the field checks: a run's
// accepted lines caught in a memory stream, its input read from bytes.
#ifndef TESTS_SUPPORT_LINE_INPUT_STREAMS_H
#define TESTS_SUPPORT_LINE_INPUT_STREAMS_H

#include <stdio.h>

#include <string>

// Starts a run of the input layer (input_start()) in the default block, its
// accepted lines to a fresh memory stream.
void start_accepting(void);

// The bytes accepted in the current run, the current line accepted first, as
// flush_line() and input_copy_accepted_lines() write them; empties the line. Once
// per run.
std::string accepted_bytes(void);

// Returns a memory stream that reads a copy of text, kept until the next call.
FILE *stream_of(const std::string &text);

// The bytes the input layer hands out (read_char()) from here to the end of in.
std::string rest_of(FILE *in);

#endif  // TESTS_SUPPORT_LINE_INPUT_STREAMS_H
