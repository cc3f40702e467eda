// writers_sweep.cpp - the long run of the comparison the unit tests make: the
// edge values and millions of seeded random samples through fixed_format_14() (in
// the form this build takes and in the portable one), write_text_double() and
// write_text_int(), each against what snprintf writes.
// Usage: writers_sweep [MILLIONS [SEED]]; MILLIONS (default 25) of doubles and as
// many ints. Writes a summary line per kind; exits 1 when anything differs.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "fixed_format.h"
#include "fixed_format_portable.h"
#include "trace.h"
#include "value_samples.h"

static const size_t round_size = 1000000;
static const int max_reports = 10;

// Returns what writer writes for the values in turn.
template <typename T>
static std::string written(trace_writer writer, const std::vector<T> &values) {
  char *text = nullptr;
  size_t size = 0;
  FILE *mem = open_memstream(&text, &size);
  for (const T &value : values)
    writer(mem, &value);
  fclose(mem);
  std::string bytes(text, size);
  free(text);
  return bytes;
}

// Compares the formatter and the text writer with printf on values; returns the
// number of values whose text differs and reports the first few on stderr.
static size_t compare_doubles(const std::vector<double> &values, int &reports) {
  char expected[fixed_format_14_max + 2];
  char got[fixed_format_14_max];
  char portable[fixed_format_14_max];
  std::string lines;
  size_t differ = 0;
  for (double x : values) {
    int length = snprintf(expected, sizeof expected, "%.14f", x);
    size_t got_length = fixed_format_14(got, x);
    size_t portable_length = fixed_format_14_portable(portable, x);
    if (got_length != (size_t)length || memcmp(got, expected, got_length) != 0 ||
        portable_length != (size_t)length || memcmp(portable, expected, portable_length) != 0) {
      differ++;
      if (reports++ < max_reports)
        fprintf(stderr, "double %a: printf %s, fixed_format_14 %.*s, portable %.*s\n", x, expected,
                (int)got_length, got, (int)portable_length, portable);
    }
    lines.append(expected, (size_t)length).push_back('\n');
  }
  if (written(write_text_double, values) != lines) {
    differ++;
    if (reports++ < max_reports)
      fprintf(stderr, "write_text_double differs from printf in a round\n");
  }
  return differ;
}

// Compares the int text writer with printf on values, as compare_doubles() does.
static size_t compare_ints(const std::vector<int32_t> &values, int &reports) {
  char line[16];
  std::string lines;
  for (int32_t x : values) {
    snprintf(line, sizeof line, "%d\n", x);
    lines += line;
  }
  std::string got = written(write_text_int, values);
  if (got == lines)
    return 0;
  size_t differ = 0;
  for (int32_t x : values) {
    char one[16];
    snprintf(one, sizeof one, "%d\n", x);
    if (written(write_text_int, std::vector<int32_t>{x}) != one) {
      differ++;
      if (reports++ < max_reports)
        fprintf(stderr, "int %d: write_text_int differs from printf\n", (int)x);
    }
  }
  return differ;
}

int main(int argc, char **argv) {
  long millions = argc > 1 ? strtol(argv[1], nullptr, 10) : 25;
  unsigned long long seed = argc > 2 ? strtoull(argv[2], nullptr, 10) : 8473848;
  if (millions <= 0) {
    fprintf(stderr, "usage: writers_sweep [MILLIONS [SEED]]\n");
    return 2;
  }
  int reports = 0;
  std::vector<double> doubles;
  samples_double_edges(doubles);
  size_t double_count = doubles.size();
  size_t double_differ = compare_doubles(doubles, reports);
  std::vector<int32_t> ints;
  size_t int_count = 0;
  size_t int_differ = 0;
  for (long round = 0; round < millions; round++) {
    doubles.clear();
    samples_double_random(seed + (uint64_t)round, round_size / 5, doubles);
    double_count += doubles.size();
    double_differ += compare_doubles(doubles, reports);
    ints.clear();
    samples_int32(seed + (uint64_t)round, round_size, ints);
    int_count += ints.size();
    int_differ += compare_ints(ints, reports);
  }
  printf("doubles: %zu compared with printf(\"%%.14f\"), %zu differ\n", double_count,
         double_differ);
  printf("ints: %zu compared with printf(\"%%d\"), %zu differ\n", int_count, int_differ);
  return double_differ == 0 && int_differ == 0 ? 0 : 1;
}
