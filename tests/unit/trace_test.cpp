// trace_test.cpp - the value writers: the four layouts, printf as their oracle,
// every buffering, and the stream error they leave.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "trace.h"
#include "value_samples.h"

// Returns what writer writes for the value at value.
static std::string written(trace_writer writer, const void *value) {
  char *text = nullptr;
  size_t size = 0;
  FILE *mem = open_memstream(&text, &size);
  writer(mem, value);
  fclose(mem);
  std::string bytes(text, size);
  free(text);
  return bytes;
}

TEST(Trace, WritersProduceTheFourLayouts) {
  double d = 4.654;
  int32_t i = -17;
  EXPECT_EQ(written(write_text_double, &d), "4.65400000000000\n");
  EXPECT_EQ(written(write_text_int, &i), "-17\n");
  EXPECT_EQ(written(write_binary_double, &d), std::string((const char *)&d, 8));
  EXPECT_EQ(written(write_binary_int, &i), std::string((const char *)&i, 4));
  double three = 3;
  EXPECT_EQ(written(write_text_double, &three), "3.00000000000000\n");
}

// Returns the bytes writer writes for values in turn into a temporary file whose
// stream has the given setvbuf() mode and buffer size (size 0: the stream's own).
template <typename T> static std::string written_to_file(trace_writer writer,
                                                         const std::vector<T> &values, int mode,
                                                         size_t size) {
  FILE *file = tmpfile();
  std::vector<char> buffer(size);
  setvbuf(file, size != 0 ? buffer.data() : nullptr, mode, size);
  for (const T &value : values)
    writer(file, &value);
  rewind(file);
  std::string bytes;
  char chunk[4096];
  for (size_t n; (n = fread(chunk, 1, sizeof chunk, file)) != 0;)
    bytes.append(chunk, n);
  fclose(file);
  return bytes;
}

template <typename T> static std::string binary_of(const std::vector<T> &values) {
  return std::string((const char *)values.data(), values.size() * sizeof(T));
}

// The C library's printf is the oracle for the text layouts.
static std::string printf_lines(const std::vector<double> &values) {
  std::string lines;
  char line[400];
  for (double x : values)
    lines.append(line, (size_t)snprintf(line, sizeof line, "%.14lf\n", x));
  return lines;
}

static std::string printf_lines(const std::vector<int32_t> &values) {
  std::string lines;
  char line[16];
  for (int32_t x : values)
    lines.append(line, (size_t)snprintf(line, sizeof line, "%d\n", x));
  return lines;
}

// Expects got to equal expected; a difference is shown where it starts, with the
// line around it, rather than as megabytes of text.
static void expect_same_bytes(const std::string &got, const std::string &expected,
                              const std::string &what) {
  if (got == expected)
    return;
  size_t at =
      (size_t)(std::mismatch(got.begin(), got.end(), expected.begin(), expected.end()).first -
               got.begin());
  size_t from = at < 40 ? 0 : at - 40;
  ADD_FAILURE() << what << ": " << got.size() << " bytes, expected " << expected.size()
                << "; first difference at byte " << at
                << "\n got:      " << testing::PrintToString(got.substr(from, 80))
                << "\n expected: " << testing::PrintToString(expected.substr(from, 80));
}

TEST(Trace, TextWritersWriteWhatPrintfWrites) {
  std::vector<double> reals;
  samples_double_edges(reals);
  samples_double_random(1, 20000, reals);
  expect_same_bytes(written_to_file(write_text_double, reals, _IOFBF, 0), printf_lines(reals),
                    "write_text_double");
  std::vector<int32_t> ints;
  samples_int32(1, 1000000, ints);
  expect_same_bytes(written_to_file(write_text_int, ints, _IOFBF, 0), printf_lines(ints),
                    "write_text_int");
}

TEST(Trace, WritersKeepEveryByteUnderEveryBuffering) {
  std::vector<double> reals;
  samples_double_edges(reals);
  std::vector<int32_t> ints;
  samples_int32(2, 1000, ints);
  // A 7-byte buffer makes records straddle its end; line buffering and none
  // leave no room in the buffer between writes.
  struct {
    const char *name;
    int mode;
    size_t size;
  } bufferings[] = {
      {"full", _IOFBF, 0},
      {"full, 7 bytes", _IOFBF, 7},
      {"line", _IOLBF, 0},
      {"none", _IONBF, 0},
  };
  for (const auto &b : bufferings) {
    std::string name = b.name;
    expect_same_bytes(written_to_file(write_text_double, reals, b.mode, b.size),
                      printf_lines(reals), "write_text_double, " + name);
    expect_same_bytes(written_to_file(write_text_int, ints, b.mode, b.size), printf_lines(ints),
                      "write_text_int, " + name);
    expect_same_bytes(written_to_file(write_binary_double, reals, b.mode, b.size), binary_of(reals),
                      "write_binary_double, " + name);
    expect_same_bytes(written_to_file(write_binary_int, ints, b.mode, b.size), binary_of(ints),
                      "write_binary_int, " + name);
  }
}

// One record of each writer, with its size and the buffering under which it must
// reach the file as soon as it is written: a terminal shows a text record once
// its line is complete, and an unbuffered stream passes every record on.
static const double sample_real = 4.654;
static const int32_t sample_whole = -17;
static const struct {
  const char *name;
  trace_writer writer;
  const void *value;
  off_t size;
  int prompt_mode;
} one_record_each[] = {
    {"write_text_double", write_text_double, &sample_real, 17, _IOLBF},
    {"write_text_int", write_text_int, &sample_whole, 4, _IOLBF},
    {"write_binary_double", write_binary_double, &sample_real, 8, _IONBF},
    {"write_binary_int", write_binary_int, &sample_whole, 4, _IONBF},
};

TEST(Trace, LineAndUnbufferedStreamsPassEachRecordOnAtOnce) {
  for (const auto &row : one_record_each) {
    FILE *file = tmpfile();
    setvbuf(file, nullptr, row.prompt_mode, 0);
    for (int records = 1; records <= 3; records++) {
      row.writer(file, row.value);
      struct stat st;
      fstat(fileno(file), &st);
      EXPECT_EQ(st.st_size, records * row.size) << row.name << ", record " << records;
    }
    fclose(file);
  }
}

TEST(Trace, WriterIntoAFullDeviceLeavesTheStreamInError) {
  // The backends stop drawing on the stream's error state; every writer must set
  // it once its bytes cannot be written.
  for (const auto &row : one_record_each) {
    FILE *full = fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    // Far more than one buffer's worth, so the stream must have tried to write.
    for (int i = 0; i < 100000; i++)
      row.writer(full, row.value);
    EXPECT_TRUE(ferror(full)) << row.name;
    fclose(full);
  }
}

TEST(Trace, EachLetterDrawsTheLawItsUsageLineNames) {
  // The usage text's lines: "uniform:  u a b", "exponential:  e mean", ...
  const struct {
    char letter;
    trace_law law;
  } usage_lines[] = {
      {'u', trace_uniform},    {'e', trace_exponential}, {'p', trace_poisson},  {'r', trace_erlang},
      {'Q', trace_equilikely}, {'G', trace_geometric},   {'B', trace_binomial},
  };
  for (const auto &line : usage_lines) {
    const trace_letter *entry = trace_find_letter(line.letter);
    ASSERT_NE(entry, nullptr) << line.letter;
    EXPECT_EQ(entry->letter, line.letter);
    EXPECT_EQ(entry->law, line.law) << line.letter;
  }
  EXPECT_EQ(trace_find_letter('x'), nullptr);
  EXPECT_EQ(trace_find_letter('U'), nullptr);  // case matters
}

// This test's draws, in place of a backend's: law's value is its own number.
template <trace_law law> void trace_law_value(trace_value *slot) { slot->whole = law; }

TEST(Trace, EachLawsLoopDrawsThatLawsValue) {
  constexpr auto loops = trace_law_loops(std::make_index_sequence<trace_law_count>());
  static_assert(loops.size() == trace_law_count);
  for (int law = 0; law < trace_law_count; law++) {
    char *bytes = nullptr;
    size_t size = 0;
    FILE *mem = open_memstream(&bytes, &size);
    loops[law](mem, write_text_int, 2);
    fclose(mem);
    EXPECT_EQ(std::string(bytes, size), std::to_string(law) + "\n" + std::to_string(law) + "\n");
    free(bytes);
  }
}
