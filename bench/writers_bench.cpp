// writers_bench.cpp - microbenchmarks of the trace writers and their number
// formatting: printf against std::to_chars against fixed_format_14(), and the
// writers against the printf and locked-fwrite forms they replace, all writing
// into a fully buffered stream on /dev/null. Each benchmark cycles through 4096
// values drawn once from a fixed seed; the time reported is per value.
#include <math.h>
#include <stdint.h>
#include <stdio.h>

#include <charconv>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "fixed_format.h"
#include "trace.h"

static const size_t value_count = 4096;

// The value sets, named after what produces them: a uniform on (0, 1000), a
// uniform on (0, 1), an exponential with mean 4.654, Poisson-like whole numbers
// below 30, and magnitudes spread evenly in log scale from 1e-20 to 1e300 (most
// above 2^64).
static std::vector<double> doubles_of(const char *kind) {
  std::mt19937_64 rng(8473848);
  std::vector<double> values;
  for (size_t i = 0; i < value_count; i++) {
    double unit = ((double)(rng() >> 11) + 0.5) * 0x1p-53;
    switch (kind[0]) {
    case 'u':
      values.push_back(1000.0 * unit);
      break;
    case '1':
      values.push_back(unit);
      break;
    case 'e':
      values.push_back(-4.654 * log(unit));
      break;
    case 'p':
      values.push_back(floor(30.0 * unit));
      break;
    default:
      values.push_back(pow(10.0, -20.0 + 320.0 * unit));
    }
  }
  return values;
}

// Random ints of random length (1 to 10 digits), both signs.
static std::vector<int32_t> ints() {
  std::mt19937_64 rng(8473848);
  std::vector<int32_t> values;
  for (size_t i = 0; i < value_count; i++) {
    int32_t magnitude = (int32_t)(rng() >> (33 + rng() % 31));
    values.push_back(rng() & 1 ? -magnitude : magnitude);
  }
  return values;
}

// Times format on the values in turn.
template <typename T, typename Format>
static void run_format(benchmark::State &state, const std::vector<T> &values, Format format) {
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(format(values[i++ % value_count]));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

static void BM_Snprintf(benchmark::State &state, const char *kind) {
  char buf[fixed_format_14_max + 1];
  run_format(state, doubles_of(kind),
             [&buf](double x) { return snprintf(buf, sizeof buf, "%.14f", x); });
}

static void BM_ToChars(benchmark::State &state, const char *kind) {
  char buf[fixed_format_14_max];
  run_format(state, doubles_of(kind), [&buf](double x) {
    return std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 14).ptr;
  });
}

static void BM_FixedFormat(benchmark::State &state, const char *kind) {
  char buf[fixed_format_14_max];
  run_format(state, doubles_of(kind), [&buf](double x) { return fixed_format_14(buf, x); });
}

#define EACH_DOUBLE_SET(bm)                \
  BENCHMARK_CAPTURE(bm, uniform, "u");     \
  BENCHMARK_CAPTURE(bm, unit, "1");        \
  BENCHMARK_CAPTURE(bm, exponential, "e"); \
  BENCHMARK_CAPTURE(bm, poisson, "p");     \
  BENCHMARK_CAPTURE(bm, wide, "w")

EACH_DOUBLE_SET(BM_Snprintf);
EACH_DOUBLE_SET(BM_ToChars);
EACH_DOUBLE_SET(BM_FixedFormat);

static void BM_SnprintfInt(benchmark::State &state) {
  char buf[16];
  run_format(state, ints(), [&buf](int32_t x) { return snprintf(buf, sizeof buf, "%d", x); });
}
BENCHMARK(BM_SnprintfInt);

static void BM_ToCharsInt(benchmark::State &state) {
  char buf[16];
  run_format(state, ints(),
             [&buf](int32_t x) { return std::to_chars(buf, buf + sizeof buf, x).ptr; });
}
BENCHMARK(BM_ToCharsInt);

// The writers as they were: printf and locked fwrite.
static void printf_text_double(FILE *out, const void *value) {
  fprintf(out, "%.14lf\n", *(const double *)value);
}

static void printf_text_int(FILE *out, const void *value) {
  fprintf(out, "%d\n", *(const int32_t *)value);
}

static void locked_binary_double(FILE *out, const void *value) {
  fwrite(value, sizeof(double), 1, out);
}

static void locked_binary_int(FILE *out, const void *value) {
  fwrite(value, sizeof(int32_t), 1, out);
}

// Runs writer on the values in turn into a fully buffered stream on /dev/null.
template <typename T>
static void run_writer(benchmark::State &state, trace_writer writer, const std::vector<T> &values) {
  FILE *out = fopen("/dev/null", "w");
  if (out == nullptr) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  size_t i = 0;
  for (auto _ : state)
    writer(out, &values[i++ % value_count]);
  fclose(out);
  state.SetItemsProcessed(state.iterations());
}

static void BM_Writer(benchmark::State &state, trace_writer writer, const char *kind) {
  if (kind[0] == 'i')
    run_writer(state, writer, ints());
  else
    run_writer(state, writer, doubles_of(kind));
}

BENCHMARK_CAPTURE(BM_Writer, printf_text_double_uniform, printf_text_double, "u");
BENCHMARK_CAPTURE(BM_Writer, write_text_double_uniform, write_text_double, "u");
BENCHMARK_CAPTURE(BM_Writer, write_text_double_unit, write_text_double, "1");
BENCHMARK_CAPTURE(BM_Writer, printf_text_double_exponential, printf_text_double, "e");
BENCHMARK_CAPTURE(BM_Writer, write_text_double_exponential, write_text_double, "e");
BENCHMARK_CAPTURE(BM_Writer, printf_text_int, printf_text_int, "i");
BENCHMARK_CAPTURE(BM_Writer, write_text_int, write_text_int, "i");
BENCHMARK_CAPTURE(BM_Writer, locked_binary_double, locked_binary_double, "u");
BENCHMARK_CAPTURE(BM_Writer, write_binary_double, write_binary_double, "u");
BENCHMARK_CAPTURE(BM_Writer, locked_binary_int, locked_binary_int, "i");
BENCHMARK_CAPTURE(BM_Writer, write_binary_int, write_binary_int, "i");
