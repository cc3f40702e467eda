// stream_backend.cpp - generate_trace() of korvel-drawseq (the stream backend).
// Seeds module rngs with the 64-bit seed read as signed (negative: the clock; a
// multiple of 2147483647: the seed prompt) and draws every value from stream 0
// through the draw_*() routines. Parameters become longs by the saturating
// conversion; B, G and Q store the low 32 bits of the long drawn.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "ending.h"
#include "rngs.h"
#include "trace.h"
#include "variates.h"

// The seed is read as signed, and a negative one takes the clock. That is meant
// for an operand of 2^63 or more (such as -1), as without -x; a smaller operand
// that the mix-in carries that high loses the top bit of its sum instead, so that
// a trace with -x can be repeated.
uint64_t combine_seed(uint64_t operand, uint64_t mixin) {
  const uint64_t top_bit = (uint64_t)1 << 63;
  if (operand & top_bit)
    return operand;
  return (operand + mixin) & ~top_bit;
}

// draw_poisson counts in a long: from 2^63 on its count cannot be held, and an
// infinite mean would never end.
static const double poisson_mean_limit = 9223372036854775808.0;

void generate_trace(FILE *out, trace_writer writer, uint64_t count, char letter, double first,
                    double second, uint64_t seed) {
  CHECK(letter && strchr("uepQGBr", letter));
  if (letter == 'p' && first >= poisson_mean_limit) {
    fprintf(stderr,
            "korvel-drawseq: poisson mean %g is not below %.0f, "
            "beyond the largest count it can draw\n",
            first, poisson_mean_limit);
    end_process(1);
  }

  rngs_seed_streams((int64_t)seed);

  // The parameters truncated once: n of r and B, the bounds of Q.
  const long whole_first = saturate_int64(first);
  const long whole_second = saturate_int64(second);

  trace_value slot;
  do {
    switch (letter) {
    case 'u':
      slot.real = draw_uniform(first, second);
      break;
    case 'e':
      slot.real = draw_exponential(first);
      break;
    case 'p':
      slot.real = (double)draw_poisson(first);
      break;
    case 'r':
      slot.real = draw_erlang(whole_first, second);
      break;
    case 'Q':
      slot.whole = (int32_t)draw_equilikely(whole_first, whole_second);
      break;
    case 'G':
      slot.whole = (int32_t)draw_geometric(first);
      break;
    case 'B':
      slot.whole = (int32_t)draw_binomial(whole_first, second);
      break;
    }
    writer(out, &slot);
    // A stream in error takes no more values: output that is gone cannot make a
    // count of 0 spin forever. The front end reports the error.
  } while (--count != 0 && !ferror_unlocked(out));
}
