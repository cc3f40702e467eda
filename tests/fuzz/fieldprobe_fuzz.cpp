// fieldprobe_fuzz.cpp - the checker's whole run on fuzz input: spec words and
// the bytes of standard input, through the body fieldprobe_run(). Standard
// input and output are memory files
// on descriptors 0 and 1, standard error a memory stream, so that each run can
// be held to what every run must keep:
// - it ends with status 0 or 1; 0 writes nothing on standard error, 1 writes
//   a message there;
// - a run that passes copies its input whole; one that fails copies a run of
//   whole lines from its start, and a refused command line copies nothing;
// - every path through the common lines (the byte masks of each kind this
//   build and processor have, the word scans) gives the same standard output,
//   standard error and status as the byte-by-byte path alone.
// Input layout: byte 0 chooses the block size of the reads (so that lines
// cross block ends), byte 1 the number of spec words (0 to 7) and, with 0x08
// set, that the input is a table made from the bytes (below); then each word:
// a byte below 0x80 picks a word of a list, a byte 0x80 + L takes the next
// L & 15 bytes as the word. The rest is standard input, or in a table each
// byte picks a piece of one: fields in their common shapes, separators and
// damage.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fieldprobe.h"
#include "fuzz_harness.h"
#include "line_input.h"

// Valid words of every kind, and a few that are refused.
static const char *const listed_words[] = {
    "d",   "U",   "N",   "u",    "n",    "*",    "",    "f3",  "S2",  "f2+",   "F1",
    "s4",  "S1+", "F0",  "f1s2", "S3f2", "x7",   "*12", "-h",  "F2S", "f0+s0", "12",
    "FS1", "s+",  "dU",  "--help"};
static const size_t listed_count = sizeof listed_words / sizeof listed_words[0];

// The pieces of a table: fields of every common shape, long digit runs and
// exponents, separators, CRLF, and the bytes that damage a field.
static const char *const table_pieces[] = {
    "12",    "-7",   "+3",    "0",      "007",   "4096",  "3.141", "-0.250", "0.000",  "1.5",
    ".5",    "5.",   "40e-2", "15E+02", "-1e9",  "7e0",   "10e",   "1.5e3",  "cell42", "node",
    " ",     " ",    " ",     "\t",     "\n",    "\n",    "\r\n",  "  ",     "x",      ".",
    "-",     "e",    "+",     "E",      "..",    "--",    "\x00",  "\xff",    "\x0b",   "\x0c",
    "12345678901234567890", "0.00000000000000000000001", "1e123456789012", "9e-00000000007",
    "1.00000000000000000000000000000000000000000000000000000000000000001"};
static const size_t piece_count = sizeof table_pieces / sizeof table_pieces[0];

// The table the bytes pick (a piece of "\x00" is one NUL byte).
static std::string table_of(const uint8_t *data, size_t size) {
  std::string table;
  for (size_t i = 0; i < size; i++) {
    const char *piece = table_pieces[data[i] % piece_count];
    table.append(piece, piece[0] == '\0' ? 1 : strlen(piece));
  }
  return table;
}

// Memory files standing for the descriptors 0 and 1, set up once.
static int input_file = -1;
static int output_file = -1;

static bool set_up_files() {
  input_file = memfd_create("fieldprobe-fuzz-in", 0);
  output_file = memfd_create("fieldprobe-fuzz-out", 0);
  return input_file >= 0 && output_file >= 0 && dup2(input_file, 0) == 0 &&
         dup2(output_file, 1) == 1;
}

// Puts bytes on standard input, read from their start, and empties standard output.
static void reset_files(const std::string &bytes) {
  if (ftruncate(0, 0) != 0 ||
      pwrite(0, bytes.data(), bytes.size(), 0) != (ssize_t)bytes.size() ||
      lseek(0, 0, SEEK_SET) != 0)
    abort();
  clearerr(stdin);
  if (fflush(stdout) != 0 || ftruncate(1, 0) != 0 || fseek(stdout, 0, SEEK_SET) != 0)
    abort();
  clearerr(stdout);
}

// The bytes written on standard output by the last run.
static std::string written_output() {
  if (fflush(stdout) != 0)
    abort();
  const off_t length = lseek(1, 0, SEEK_END);
  if (length < 0)
    abort();
  std::string bytes((size_t)length, '\0');
  if (pread(1, bytes.data(), bytes.size(), 0) != (ssize_t)length)
    abort();
  return bytes;
}

// What one run gave.
struct run_result {
  int status;
  std::string output;
  std::string messages;
};

// Runs fieldprobe with words on input, read in blocks of block_size bytes, on path.
static run_result run_once(const std::vector<std::string> &words, const std::string &input,
                           size_t block_size, fieldprobe_path path) {
  reset_files(input);
  input_set_block_size(block_size);
  fieldprobe_set_path(path);
  char *err_bytes = nullptr;
  size_t err_length = 0;
  FILE *err = open_memstream(&err_bytes, &err_length);
  if (!err)
    abort();
  FILE *saved_stderr = stderr;
  stderr = err;
  run_result result;
  result.status = fuzz_run_main(fieldprobe_run, words);
  stderr = saved_stderr;
  fclose(err);
  result.messages.assign(err_bytes, err_length);
  free(err_bytes);
  result.output = written_output();
  fieldprobe_set_path(fieldprobe_path_best);
  input_set_block_size(input_block_capacity);
  return result;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool ready = set_up_files();
  if (!ready)
    abort();
  if (size < 2)
    return 0;
  const size_t block_size = data[0] == 0 ? input_block_capacity : data[0] & 0x3f;
  const size_t word_count = data[1] & 7;
  const bool table = (data[1] & 8) != 0;
  size_t at = 2;
  std::vector<std::string> words = {"fieldprobe"};
  for (size_t i = 0; i < word_count && at < size; i++) {
    const uint8_t pick = data[at++];
    if (pick < 0x80) {
      words.emplace_back(listed_words[pick % listed_count]);
    } else {
      size_t length = pick & 15;
      if (length > size - at)
        length = size - at;
      std::string word((const char *)data + at, length);
      at += length;
      word.resize(strlen(word.c_str()));  // argv words end at a NUL
      words.push_back(word);
    }
  }
  const std::string input =
      table ? table_of(data + at, size - at) : std::string((const char *)data + at, size - at);
  const bool help = words.size() > 1 && (words[1] == "-h" || words[1] == "--help");

  // The byte-by-byte path alone is the reference.
  const run_result exact = run_once(words, input, block_size, fieldprobe_path_exact);
  const int status = exact.status;
  const std::string &messages = exact.messages;
  const std::string &output = exact.output;
  if (status != 0 && status != 1)
    abort();
  if ((status == 0) != messages.empty())
    abort();  // a failure says why; a pass says nothing
  if (!help) {
    if (status == 0 && output != input)
      abort();  // a pass copies every byte
    if (status == 1 && (input.compare(0, output.size(), output) != 0 ||
                        (!output.empty() && output.back() != '\n')))
      abort();  // a failure copies whole lines from the start, no more
  }

  static const fieldprobe_path paths[] = {fieldprobe_path_best, fieldprobe_path_words,
                                          fieldprobe_path_portable, fieldprobe_path_sse2,
                                          fieldprobe_path_avx2, fieldprobe_path_avx512};
  for (fieldprobe_path path : paths) {
    if (!fieldprobe_has_path(path))
      continue;
    const run_result fast = run_once(words, input, block_size, path);
    if (fast.status != status || fast.output != output || fast.messages != messages)
      abort();  // a path that disagrees with the byte-by-byte one
  }
  return 0;
}
