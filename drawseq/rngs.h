// rngs.h - Lehmer generator, modulus 2^31 - 1, multiplier 48271, 256 streams.
// State (stream states, current stream, seeded flag): module-wide in rngs.cpp, one thread.
// Every stream is a state of the one sequence of stream 0; stream j + 1 starts
// 8,367,782 steps after stream j (22925 is 48271^8367782 mod 2^31 - 1).
#ifndef DRAWSEQ_RNGS_H
#define DRAWSEQ_RNGS_H

#include <stdint.h>

// Advances the current stream by one step and returns its new state divided by
// 2147483647: a double strictly between 0 and 1.
double rngs_next(void);

// Returns the current stream's state, in 1..2147483646 once seeded.
int64_t rngs_state(void);

// Returns the number of steps that take the current stream from state from (a
// state it held, read with rngs_state()) to the state it holds now, when that
// number is at most limit; otherwise limit + 1. Takes that many steps of its
// own, up to limit + 1: the draws a stretch of work took, counted afterwards
// and only where they are wanted, so that rngs_next() stays as it is. A stretch
// of a whole cycle (2147483646 draws) or more is counted modulo the cycle.
uint64_t rngs_steps_since(int64_t from, uint64_t limit);

// Sets the seeded flag, seeds stream 0 from x as rngs_set_seed() does, then
// plants streams 1..255 from it with the jump multiplier 22925. The current
// stream stays what it was.
void rngs_seed_streams(int64_t x);

// Sets the current stream's state from x: x mod 2147483647 when x > 0; the
// calendar time in seconds mod 2147483647 when x < 0. When that leaves 0, asks
// on standard output for a seed read from standard input until one in
// 1..2147483646 is given; at the end of input, or on an answer that is not a
// number, writes a message on standard error and exits with status 1.
void rngs_set_seed(int64_t x);

// Makes stream i mod 256 current (i taken as unsigned: 257 is 1, -1 is 255).
// Before any seeding, choosing a stream other than 0 seeds all streams with
// 123456789 first.
void rngs_choose_stream(int i);

#endif  // DRAWSEQ_RNGS_H
