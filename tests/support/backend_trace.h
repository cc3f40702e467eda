// backend_trace.h - what the backend tests share: a trace captured from
// generate_trace(), and the records each layout holds, formatted by printf.
#ifndef TESTS_BACKEND_TRACE_H
#define TESTS_BACKEND_TRACE_H

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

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

#endif  // TESTS_BACKEND_TRACE_H
