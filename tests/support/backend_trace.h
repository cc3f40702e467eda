// backend_trace.h - what the backend tests share: a trace captured from
// generate_trace(), and the trace it must be, the documented stream formatted in
// each layout by printf.
#ifndef TESTS_BACKEND_TRACE_H
#define TESTS_BACKEND_TRACE_H

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "documented_trace.h"
#include "trace.h"

// Returns the trace generate_trace writes with writer for the given request, the
// letter's entry found in the table.
inline std::string trace_of(trace_writer writer, uint64_t count, char letter, double first,
                            double second, uint64_t seed) {
  char *text = nullptr;
  size_t size = 0;
  FILE *mem = open_memstream(&text, &size);
  generate_trace(mem, writer, count, trace_find_letter(letter), first, second, seed);
  fclose(mem);
  std::string bytes(text, size);
  free(text);
  return bytes;
}

// Appends one value the way the text and the binary layout write it.
inline void append(std::string &text, std::string &binary, double value) {
  char line[400];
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

// Expects generate_trace to write, in both layouts, the trace that backend which
// documents for the request: count values of the letter's kind.
// For the letters of a nonzero documented_tolerance() the binary trace is held
// against the documented stream within it, and the text is not compared.
inline void expect_documented_trace(backend which, const request &r, uint64_t count,
                                    uint64_t seed) {
  if (documented_tolerance(which, r.letter) != 0) {
    const std::string binary =
        trace_of(write_binary_double, count, r.letter, r.first, r.second, seed);
    ASSERT_EQ(binary.size(), count * sizeof(double)) << r.letter;
    const std::vector<double> documented =
        documented_trace(which, r.letter, r.first, r.second, seed, count);
    for (size_t i = 0; i < count; i++) {
      double x;
      memcpy(&x, &binary[i * sizeof x], sizeof x);
      ASSERT_TRUE(documented_agrees(which, r.letter, x, documented[i]))
          << r.letter << " " << r.first << " " << r.second << ": value " << i << " is " << x
          << ", documented " << documented[i];
    }
    return;
  }
  const trace_letter *entry = trace_find_letter(r.letter);
  ASSERT_NE(entry, nullptr) << r.letter;
  const bool whole = entry->kind == trace_whole;
  std::string text, binary;
  for (double x : documented_trace(which, r.letter, r.first, r.second, seed, count)) {
    if (whole)
      append(text, binary, (int32_t)x);
    else
      append(text, binary, x);
  }
  EXPECT_EQ(trace_of(whole ? write_text_int : write_text_double, count, r.letter, r.first, r.second,
                     seed),
            text)
      << r.letter << " " << r.first << " " << r.second;
  EXPECT_EQ(trace_of(whole ? write_binary_int : write_binary_double, count, r.letter, r.first,
                     r.second, seed),
            binary)
      << r.letter << " " << r.first << " " << r.second;
}

// Expects generate_trace to draw every letter of the table, each in its kind:
// three records of the kind's width, for parameters that pass the letter's tests.
inline void expect_every_letter_in_its_kind() {
  for (const trace_letter &entry : trace_letters) {
    // 2, or 0.5 for the letters whose b is a probability.
    double b = 2;
    for (const trace_parameter_test &test : entry.tests)
      if (test.condition && !test.holds(1, b))
        b = 0.5;
    for (const trace_parameter_test &test : entry.tests)
      ASSERT_TRUE(!test.condition || test.holds(1, b)) << entry.letter << ": " << test.condition;
    const bool whole = entry.kind == trace_whole;
    const std::string trace =
        trace_of(whole ? write_binary_int : write_binary_double, 3, entry.letter, 1, b, 5);
    EXPECT_EQ(trace.size(), whole ? 12u : 24u) << entry.letter;
  }
}

#endif  // TESTS_BACKEND_TRACE_H
