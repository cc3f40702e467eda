// reader_bench.cpp - microbenchmarks of the extractor's input side: the block line
// reader against an fgets() loop over the same lines, and the whole line loop
// against the plain fgets() loop and on each of its paths, on 16 MiB of
// simulation log held in a memory file (so no disk is timed). The time reported
// is per iteration; the byte rate is the one to compare.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include <benchmark/benchmark.h>

#include "fgets_line_loop.h"
#include "line_loop.h"
#include "line_reader.h"
#include "output_words.h"

static const size_t log_bytes = 16 << 20;

// A log like the benchmark's: progress lines and one OUTPUT line in ten.
static int log_file() {
  static int fd = -1;
  if (fd >= 0)
    return fd;
  std::string text;
  for (unsigned long step = 1; text.size() < log_bytes; step++) {
    char line[160];
    if (step % 10 == 0)
      snprintf(line, sizeof line, "OUTPUT %lu %.6f %.4e\n", step % 100000, step * 1e-7,
               step * -3.25);
    else
      snprintf(line, sizeof line, "step %lu time %.6f events %lu queue %lu\n", step, step * 0.001,
               step % 1000, step % 64);
    text += line;
  }
  fd = memfd_create("reader-bench", 0);
  if (fd < 0 || write(fd, text.data(), text.size()) != (ssize_t)text.size())
    abort();
  return fd;
}

// A fresh stream on the log, from its start.
static FILE *open_log() {
  int fd = dup(log_file());
  lseek(fd, 0, SEEK_SET);
  return fdopen(fd, "r");
}

static void BM_fgets_lines(benchmark::State &state) {
  log_file();  // made before the timing
  char buf[4096];
  for (auto _ : state) {
    FILE *in = open_log();
    size_t lines = 0;
    while (fgets(buf, sizeof buf, in))
      lines++;
    benchmark::DoNotOptimize(lines);
    fclose(in);
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)log_bytes);
}
BENCHMARK(BM_fgets_lines);

static void BM_line_reader_lines(benchmark::State &state) {
  log_file();
  for (auto _ : state) {
    FILE *in = open_log();
    line_reader reader;
    if (!line_reader_open(&reader, in, 4096, 0))
      abort();
    size_t lines = 0, stored;
    while (line_reader_next(&reader, &stored))
      lines++;
    benchmark::DoNotOptimize(lines);
    line_reader_close(&reader);
    fclose(in);
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)log_bytes);
}
BENCHMARK(BM_line_reader_lines);

// The exact path, for loop_bench().
static const int exact_path = -1;

// The whole extractor, values written to /dev/null, on the given path: the exact
// one, a byte_mask_path, or by default the fastest the processor has.
static void loop_bench(benchmark::State &state,
                       int (*loop)(FILE *, FILE *, const line_loop_settings *),
                       int path = byte_mask_paths) {
  const byte_mask_ops *masks = path == byte_mask_paths ? byte_mask_best()
                               : path == exact_path    ? nullptr
                                                       : byte_mask_ops_of((byte_mask_path)path);
  if (path != exact_path && !masks) {
    state.SkipWithError("this processor lacks the path");
    return;
  }
  log_file();
  FILE *out = fopen("/dev/null", "w");
  line_loop_settings settings = {4096, '\n', '\n', 0, masks};
  for (auto _ : state) {
    FILE *in = open_log();
    value_count = 0;
    benchmark::DoNotOptimize(loop(in, out, &settings));
    fclose(in);
  }
  fclose(out);
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)log_bytes);
}

static void BM_fgets_line_loop(benchmark::State &state) { loop_bench(state, fgets_line_loop); }
BENCHMARK(BM_fgets_line_loop);

static void BM_line_loop_run(benchmark::State &state) { loop_bench(state, line_loop_run); }
BENCHMARK(BM_line_loop_run);

// Each path alone: the exact reader for every line, and the byte masks of each.
static void BM_line_loop_exact(benchmark::State &state) {
  loop_bench(state, line_loop_run, exact_path);
}
BENCHMARK(BM_line_loop_exact);

static void BM_line_loop_portable(benchmark::State &state) {
  loop_bench(state, line_loop_run, byte_mask_portable);
}
BENCHMARK(BM_line_loop_portable);

static void BM_line_loop_sse2(benchmark::State &state) {
  loop_bench(state, line_loop_run, byte_mask_sse2);
}
BENCHMARK(BM_line_loop_sse2);

static void BM_line_loop_avx2(benchmark::State &state) {
  loop_bench(state, line_loop_run, byte_mask_avx2);
}
BENCHMARK(BM_line_loop_avx2);

static void BM_line_loop_avx512(benchmark::State &state) {
  loop_bench(state, line_loop_run, byte_mask_avx512);
}
BENCHMARK(BM_line_loop_avx512);
