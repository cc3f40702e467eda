// backend_trace.h - what the backend tests share: a trace captured from
// generate_trace(), and the records each layout holds, formatted by printf.
#ifndef TESTS_BACKEND_TRACE_H
#define TESTS_BACKEND_TRACE_H

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include <gtest/gtest.h>

#include "trace.h"

// Returns the trace generate_trace writes with writer for the given request.
inline std::string trace_of(trace_writer writer, uint64_t count, char letter, double first,
                            double second, uint64_t seed) {
  char *text = nullptr;
  size_t size = 0;
  FILE *mem = open_memstream(&text, &size);
  generate_trace(mem, writer, count, letter, first, second, seed);
  fclose(mem);
  std::string bytes(text, size);
  free(text);
  return bytes;
}

// Appends one value the way the text and the binary layout write it.
inline void append(std::string &text, std::string &binary, double value) {
  char line[64];
  snprintf(line, sizeof line, "%.14f\n", value);
  text += line;
  binary.append((const char *)&value, sizeof value);
}

inline void append(std::string &text, std::string &binary, int32_t value) {
  char line[16];
  snprintf(line, sizeof line, "%d\n", value);
  text += line;
  binary.append((const char *)&value, sizeof value);
}

// One request of a backend: the letter and its two parameters.
struct request {
  char letter;
  double first, second;
};

// Computes, outside the backend, the text and binary trace of count values that
// a request must give with seed.
typedef void (*trace_oracle)(const request &r, uint64_t count, uint64_t seed, std::string &text,
                             std::string &binary);

// Expects generate_trace to write what oracle computes, in both layouts.
inline void expect_oracle_trace(const request &r, uint64_t count, uint64_t seed,
                                trace_oracle oracle) {
  std::string text, binary;
  oracle(r, count, seed, text, binary);
  bool whole = r.letter == 'Q' || r.letter == 'G' || r.letter == 'B';
  EXPECT_EQ(trace_of(whole ? write_text_int : write_text_double, count, r.letter, r.first,
                     r.second, seed),
            text)
      << r.letter << " " << r.first << " " << r.second;
  EXPECT_EQ(trace_of(whole ? write_binary_int : write_binary_double, count, r.letter, r.first,
                     r.second, seed),
            binary)
      << r.letter << " " << r.first << " " << r.second;
}

#endif  // TESTS_BACKEND_TRACE_H
