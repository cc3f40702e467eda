// lehmer_words - turns a binary uniform trace of korvel-drawseq (u/b 0 1, from
// standard input) back into the generator's states and writes their bits as a
// continuous stream of 32-bit words on standard output, for a test battery that
// reads raw words.
//
// Each value of such a trace is state / 2147483647 exactly, so the state is the
// value times 2147483647, rounded; it must give the value back bit for bit and
// lie in 1..2147483646. Every state after the first must be the next output of
// std::minstd_rand (multiplier 48271, modulus 2^31 - 1) seeded with the state
// before it, which checks the recovery and the generator together.
//
// A state holds 31 bits (never all zeros, never all ones). The 31 bits of each
// state, most significant first, are appended to one bit stream; every 32 bits
// of it make one word, its first bit the word's most significant, written in
// host byte order. So 32 states make 31 words. Bits left over at the end, fewer
// than 32, are dropped.
//
// usage: lehmer_words < TRACE > WORDS
// Exit status 0 at the end of the input, 1 on a value that is not a state (or
// not the next one), on a trace cut inside a record, or on a read or write
// error. A closed pipe on standard output ends the run by SIGPIPE, as it does
// for the trace generator in front of it.
#include <errno.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <random>

#include "ending.h"

static const int64_t modulus = 2147483647;

// Returns the state that value stands for, or 0 when value is not
// state / 2147483647 for a state in 1..2147483646.
static int64_t state_of(double value) {
  if (!(value > 0.0 && value < 1.0))
    return 0;
  int64_t state = llround(value * 2147483647.0);
  if (state < 1 || state >= modulus)
    return 0;
  if ((double)state / 2147483647.0 != value)
    return 0;
  return state;
}

int main(void) {
  guard_standard_descriptors();
  report_program_name = "lehmer_words";
  static double values[8192];
  static uint32_t words[8192];
  std::minstd_rand oracle;
  uint64_t count = 0;  // states read so far
  uint64_t bits = 0;   // bits waiting in pending, fewer than 32
  uint64_t pending = 0;
  for (;;) {
    size_t got = fread(values, 1, sizeof values, stdin);
    if (got % sizeof values[0] != 0 && !ferror(stdin)) {
      fprintf(stderr, "lehmer_words: the trace ends inside a record after %llu values\n",
              (unsigned long long)(count + got / sizeof values[0]));
      return 1;
    }
    size_t n = got / sizeof values[0];
    size_t filled = 0;
    for (size_t i = 0; i < n; i++) {
      int64_t state = state_of(values[i]);
      if (state == 0) {
        fprintf(stderr, "lehmer_words: value %llu (%.17g) is not a state / 2147483647\n",
                (unsigned long long)(count + 1), values[i]);
        return 1;
      }
      if (count > 0 && (int64_t)oracle() != state) {
        fprintf(stderr, "lehmer_words: value %llu (state %lld) does not follow the one before\n",
                (unsigned long long)(count + 1), (long long)state);
        return 1;
      }
      oracle.seed((uint_fast32_t)state);
      count++;
      pending = (pending << 31) | (uint64_t)state;
      bits += 31;
      if (bits >= 32) {
        bits -= 32;
        words[filled++] = (uint32_t)(pending >> bits);
        pending &= (UINT64_C(1) << bits) - 1;
      }
    }
    if (filled > 0 && fwrite(words, sizeof words[0], filled, stdout) != filled) {
      report_write_error(errno);
      return 1;
    }
    if (got < sizeof values)
      break;
  }
  if (ferror(stdin)) {
    fprintf(stderr, "lehmer_words: read error: %s\n", strerror(errno));
    return 1;
  }
  return flush_output(stdout);
}
