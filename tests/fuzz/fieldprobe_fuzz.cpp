// fieldprobe_fuzz.cpp - the checker's whole run on fuzz input: spec words and
// the bytes of its input, through the driver fieldprobe_run(). Input, output
// and standard error are memory streams, so that each run can be held to what
// every run must keep:
// - it ends with status 0 or 1; 0 writes nothing on standard error, 1 writes
//   a message there;
// - a run that passes copies its input whole; one that fails copies a run of
//   whole lines from its start, and a refused command line copies nothing;
// - the whole-line path on the byte masks of each kind this build and
//   processor have gives the same standard output, standard error and status
//   as the byte-by-byte path alone.
// Input layout: byte 0 chooses the block size of the reads (0 the default,
// below 0xc0 1 to 63 bytes, so that lines cross block ends, else 256 to 319),
// byte 1 the number of spec words (0 to 7), with 0x08 set that the input is a
// table made from the bytes (below), and in its top three bits how many times
// the words stand over (1 to 64: lines of many fields); then each word:
// a byte below 0x80 picks a word of a list, a byte 0x80 + L takes the next
// L & 15 bytes as the word. The rest is standard input, or in a table each
// byte picks a piece of one: fields in their common shapes, separators and
// damage.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "byte_masks.h"
#include "fieldprobe.h"
#include "fuzz_harness.h"

// Valid words of every kind, and a few that are refused.
static const char *const listed_words[] = {
    "d",   "U",   "N",  "u",      "n",    "*",   "",     "f3", "S2",  "f2+",   "F1",
    "s4",  "S1+", "F0", "f1s2",   "S3f2", "x7",  "*12",  "-h", "F2S", "f0+s0", "12",
    "FS1", "s+",  "dU", "--help", "E7",   "E2+", "E1f3", "E",  "e3",  "E2S1"};
static const size_t listed_count = sizeof listed_words / sizeof listed_words[0];

// The pieces of a table: fields of every common shape, long digit runs and
// exponents, separators, CRLF, and the bytes that damage a field.
static const char *const table_pieces[] = {
    "12",
    "-7",
    "+3",
    "0",
    "007",
    "4096",
    "3.141",
    "-0.250",
    "0.000",
    "1.5",
    ".5",
    "5.",
    "40e-2",
    "15E+02",
    "-1e9",
    "7e0",
    "10e",
    "1.5e3",
    "8.017209e-01",
    "-1.000000E+300",
    "0.000000e+00",
    "5.e",
    "cell42",
    "node",
    " ",
    " ",
    " ",
    "\t",
    "\n",
    "\n",
    "\r\n",
    "  ",
    "x",
    ".",
    "-",
    "e",
    "+",
    "E",
    "..",
    "--",
    "\x00",
    "\xff",
    "\x0b",
    "\x0c",
    "12345678901234567890",
    "0.00000000000000000000001",
    "1e123456789012",
    "9e-00000000007",
    "1.00000000000000000000000000000000000000000000000000000000000000001",
    "                                                            ",
    "12345678901234567890123456789012345678901234567890123456789012345678",
    "1.5 2.25 3.125 4.0625 -5.5 6.75 7.875 8.9375 9.0 10.5 11.25 12.125 13.0625 "};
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

// The settings of the run that run_once() makes.
static fieldprobe_settings run_settings;

static int run_body(int argc, char **argv, FILE *in, FILE *out) {
  return fieldprobe_run(argc, argv, in, out, &run_settings);
}

// Runs fieldprobe with words on input, read in blocks of block_size bytes,
// with masks (null: the exact path alone), on memory streams.
static stream_run run_once(const std::vector<std::string> &words, const std::string &input,
                           size_t block_size, const byte_mask_ops *masks) {
  run_settings = {masks, block_size};
  return run_on_streams(run_body, words, input);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2)
    return 0;
  const size_t block_size = data[0] == 0 ? 0 : data[0] < 0xc0 ? data[0] & 0x3f : 64 + data[0];
  const size_t word_count = data[1] & 7;
  const bool table = (data[1] & 8) != 0;
  const size_t repeats = 1 + ((size_t)(data[1] >> 4) & 7) * 9;  // the words again, up to 64 times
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
  if (words.size() > 1)
    for (size_t r = 1, given = words.size(); r < repeats; r++)
      words.insert(words.end(), words.begin() + 1, words.begin() + (ptrdiff_t)given);
  const std::string input =
      table ? table_of(data + at, size - at) : std::string((const char *)data + at, size - at);
  const bool help = words.size() > 1 && (words[1] == "-h" || words[1] == "--help");

  // The byte-by-byte path alone is the reference.
  const stream_run exact = run_once(words, input, block_size, nullptr);
  const int status = exact.status;
  const std::string &messages = exact.err;
  const std::string &output = exact.out;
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

  for (int path = 0; path < byte_mask_paths; path++) {
    for (bool bits : {false, true}) {
      const byte_mask_ops *masks = byte_mask_copy_of((byte_mask_path)path, bits);
      if (!masks)
        continue;
      if (run_once(words, input, block_size, masks) != exact)
        abort();  // a path or a copy that disagrees with the byte-by-byte one
    }
  }
  return 0;
}
