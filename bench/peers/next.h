/* next.h - the input generators' random numbers: a xorshift generator with a
 * fixed start, so that every run makes the same input. */
#ifndef BENCH_PEERS_NEXT_H
#define BENCH_PEERS_NEXT_H

static unsigned long long state = 88172645463325252ULL;

static unsigned next(void) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return (unsigned)(state >> 32);
}

#endif
