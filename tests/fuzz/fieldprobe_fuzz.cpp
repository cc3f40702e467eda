// fieldprobe_fuzz.cpp - the checker's whole run on fuzz input: spec words and
// the bytes of standard input, through the body fieldprobe_run(). Standard
// input and output are memory files
// on descriptors 0 and 1, standard error a memory stream, so that each run can
// be held to what every run must keep:
// - it ends with status 0 or 1; 0 writes nothing on standard error, 1 writes
//   a message there;
// - a run that passes copies its input whole; one that fails copies a run of
//   whole lines from its start, and a refused command line copies nothing.
// Input layout: byte 0 chooses the block size of the reads (so that lines
// cross block ends), byte 1 the number of spec words (0 to 7); then each word:
// a byte below 0x80 picks a word of a list, a byte 0x80 + L takes the next
// L & 15 bytes as the word. The rest is standard input.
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool ready = set_up_files();
  if (!ready)
    abort();
  if (size < 2)
    return 0;
  const size_t block_size = data[0] == 0 ? input_block_capacity : data[0] & 0x3f;
  const size_t word_count = data[1] & 7;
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
  const std::string input((const char *)data + at, size - at);
  const bool help = words.size() > 1 && (words[1] == "-h" || words[1] == "--help");

  reset_files(input);
  input_set_block_size(block_size);
  char *err_bytes = nullptr;
  size_t err_length = 0;
  FILE *err = open_memstream(&err_bytes, &err_length);
  if (!err)
    abort();
  FILE *saved_stderr = stderr;
  stderr = err;
  const int status = fuzz_run_main(fieldprobe_run, words);
  stderr = saved_stderr;
  fclose(err);
  const std::string messages(err_bytes, err_length);
  free(err_bytes);
  const std::string output = written_output();

  if (status != 0 && status != 1)
    abort();
  if ((status == 0) != messages.empty())
    abort();  // a failure says why; a pass says nothing
  if (help)
    return 0;  // the usage text on standard output
  if (status == 0 && output != input)
    abort();  // a pass copies every byte
  if (status == 1 && (input.compare(0, output.size(), output) != 0 ||
                      (!output.empty() && output.back() != '\n')))
    abort();  // a failure copies whole lines from the start, no more
  return 0;
}
