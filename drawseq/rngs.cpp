// rngs.cpp - multi-stream Lehmer generator: state <- 48271 * state mod 2147483647.
// State: 256 stream states, the current stream and the seeded flag, module-wide.
// Invariant once seeded: every state lies in 1..2147483646.
// Check value: seeded with 1, stream 0 stands at 399268537 after 10,000 steps,
// the 10,000th value of the C++ standard's minstd_rand (same modulus and multiplier).
#include "rngs.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "ending.h"

static const int64_t modulus = 2147483647;  // 2^31 - 1, a prime
static const int64_t multiplier = 48271;
static const int64_t jump_multiplier = 22925;  // 48271^8367782 mod modulus
static const int stream_count = 256;
static const int64_t default_seed = 123456789;

static int64_t states[stream_count] = {default_seed};
static int current_stream = 0;
static int seeded = 0;

// Returns c * x mod modulus for x in 1..modulus - 1, by splitting the modulus
// into q = modulus div c and r = modulus mod c: no intermediate exceeds the
// modulus in magnitude.
static int64_t step(int64_t x, int64_t c) {
  const int64_t q = modulus / c;  // 44488 for 48271, 93674 for 22925
  const int64_t r = modulus % c;  // 3399 for 48271, 7197 for 22925
  int64_t t = c * (x % q) - r * (x / q);
  return t > 0 ? t : t + modulus;
}

double rngs_next(void) {
  states[current_stream] = step(states[current_stream], multiplier);
  return (double)states[current_stream] / 2147483647.0;
}

int64_t rngs_state(void) { return states[current_stream]; }

uint64_t rngs_steps_since(int64_t from, uint64_t limit) {
  // The same steps as step() takes, formed faster: 48271 * x fits 64 bits, and
  // 2^31 is 1 modulo 2^31 - 1, so its high bits fold onto its low ones.
  const uint64_t now = (uint64_t)states[current_stream];
  uint64_t x = (uint64_t)from;
  uint64_t steps = 0;
  for (; x != now && steps <= limit; steps++) {
    x *= (uint64_t)multiplier;
    x = (x & (uint64_t)modulus) + (x >> 31);
    x = x >= (uint64_t)modulus ? x - (uint64_t)modulus : x;
  }
  return steps;
}

void rngs_seed_streams(int64_t x) {
  seeded = 1;
  int remembered = current_stream;
  rngs_choose_stream(0);
  rngs_set_seed(x);
  current_stream = remembered;
  for (int j = 1; j < stream_count; j++)
    states[j] = step(states[j - 1], jump_multiplier);
}

// Asks until an answer in 1..modulus - 1 comes; returns it. An answer that never
// comes (end of input, a read error, a word that is not a number) ends the process.
static int64_t prompt_for_seed(void) {
  for (;;) {
    printf("\nEnter a positive integer seed (9 digits or less) >> ");
    fflush(stdout);  // the question must show before the program waits
    long answer;
    if (scanf("%ld", &answer) != 1) {
      if (ferror(stdin))
        perror("stdin");
      else
        fputs("korvel-drawseq: no seed could be read from standard input\n", stderr);
      end_process(1);
    }
    if (0 < answer && answer < modulus)
      return answer;
    printf("\nInput out of range ... try again\n");
  }
}

void rngs_set_seed(int64_t x) {
  if (x > 0)
    x = x % modulus;
  if (x < 0)
    x = (int64_t)((uint64_t)time(nullptr) % modulus);
  if (x == 0)
    x = prompt_for_seed();
  states[current_stream] = x;
}

void rngs_choose_stream(int i) {
  current_stream = (int)((unsigned)i % stream_count);
  if (!seeded && current_stream != 0)
    rngs_seed_streams(default_seed);
}
