// checker_bench.cpp - microbenchmarks of the checker's input side on 16 MiB of a
// six-column table held in a memory file (so no disk is timed): a locked
// getc()/ungetc() loop over every byte, the same unlocked, the input layer's
// read_char()/unread_char(), and whole runs of fieldprobe (its driver,
// fieldprobe_run()) with the table's format words on each path of the masks
// and on the exact path alone, output to /dev/null. The byte rate is the one to
// compare.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include <benchmark/benchmark.h>

#include "byte_masks.h"
#include "fieldprobe.h"
#include "line_input.h"

static const size_t table_bytes = 16 << 20;

// A table like the benchmark's: d U f3 S2 * f2+.
static int table_file() {
  static int fd = -1;
  if (fd >= 0)
    return fd;
  std::string text;
  for (unsigned long row = 1; text.size() < table_bytes; row++) {
    char line[160];
    snprintf(line, sizeof line, "%ld %lu %.3f %luE%ld cell%lu %.4f\n",
             (long)(row * 7919 % 2000001) - 1000000, row % 100000 + 1,
             (double)(row % 65536) - 32768.5, row % 90 + 10, (long)(row % 41) - 20, row % 4096,
             (double)(row % 10000) / 10000);
    text += line;
  }
  fd = memfd_create("checker-bench", 0);
  if (fd < 0 || write(fd, text.data(), text.size()) != (ssize_t)text.size())
    abort();
  return fd;
}

// Runs body(in) once per iteration on a fresh stream over the table.
template <typename Body> static void over_table(benchmark::State &state, Body body) {
  const int fd = table_file();
  for (auto _ : state) {
    lseek(fd, 0, SEEK_SET);
    FILE *in = fdopen(dup(fd), "r");
    body(in);
    fclose(in);
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)lseek(fd, 0, SEEK_END));
}

// Reads every byte of in with get, every third one pushed back with ungetc()
// and read again, as the field scans do at their ends.
template <typename Get> static void read_with_push_backs(FILE *in, Get get) {
  unsigned long sum = 0;
  int c;
  for (unsigned long i = 0; (c = get(in)) != EOF; i++) {
    if (i % 3 == 0) {
      ungetc(c, in);
      c = get(in);
    }
    sum += (unsigned)c;
  }
  benchmark::DoNotOptimize(sum);
}

static void BM_getc_ungetc(benchmark::State &state) {
  over_table(state, [](FILE *in) { read_with_push_backs(in, [](FILE *f) { return getc(f); }); });
}
BENCHMARK(BM_getc_ungetc);

static void BM_getc_unlocked_ungetc(benchmark::State &state) {
  over_table(state,
             [](FILE *in) { read_with_push_backs(in, [](FILE *f) { return getc_unlocked(f); }); });
}
BENCHMARK(BM_getc_unlocked_ungetc);

static void BM_read_char_unread_char(benchmark::State &state) {
  FILE *out = fopen("/dev/null", "w");
  over_table(state, [out](FILE *in) {
    input_start(out, 0);
    unsigned long sum = 0;
    int c;
    for (unsigned long i = 0; (c = read_char(in)) != EOF; i++) {
      if (i % 3 == 0) {
        unread_char(in);
        c = read_char(in);
      }
      sum += (unsigned)c;
      if (c == '\n')
        flush_line();
    }
    flush_line();
    input_copy_accepted_lines();
    benchmark::DoNotOptimize(sum);
  });
  fclose(out);
}
BENCHMARK(BM_read_char_unread_char);

// Whole runs with the masks of the path given as the argument
// (byte_mask_path), or the exact path alone for byte_mask_paths.
static void BM_fieldprobe_run(benchmark::State &state) {
  const int path = (int)state.range(0);
  const byte_mask_ops *masks =
      path < byte_mask_paths ? byte_mask_ops_of((byte_mask_path)path) : nullptr;
  if (path < byte_mask_paths && !masks) {
    state.SkipWithError("this processor lacks the path");
    return;
  }
  state.SetLabel(masks ? masks->name : "exact");
  const fieldprobe_settings settings = {masks, 0};
  FILE *out = fopen("/dev/null", "w");
  over_table(state, [&](FILE *in) {
    char *argv[] = {(char *)"fieldprobe", (char *)"d", (char *)"U",   (char *)"f3",
                    (char *)"S2",         (char *)"*", (char *)"f2+", nullptr};
    if (fieldprobe_run(7, argv, in, out, &settings) != 0)
      abort();
  });
  fclose(out);
}
BENCHMARK(BM_fieldprobe_run)->DenseRange(byte_mask_portable, byte_mask_paths);
