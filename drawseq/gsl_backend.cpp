// gsl_backend.cpp - generate_trace() of gsl-drawseq (module gsl-drawseq).
// One GSL taus2 generator per call, seeded with the whole 64-bit seed. e, p, r
// and B come from GSL's variate routines; u, Q and G are formulas of this file on
// one gsl_rng_uniform_pos draw each. Integer results that do not fit saturate.
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <gsl/gsl_randist.h>
#include <gsl/gsl_rng.h>

#include "check.h"
#include "ending.h"
#include "trace.h"

// gsl_ran_poisson counts in an unsigned int, which wraps at 2^32. The limit,
// 2^32 - 2^20, lies sixteen standard deviations (2^16 each) below the wrap; far
// above it, and for an infinite mean, the routine would not even return.
static const double poisson_mean_limit = 4293918720.0;

uint64_t combine_seed(uint64_t operand, uint64_t mixin) {
  return operand + mixin;  // modulo 2^64: GSL takes all 64 bits
}

void generate_trace(FILE *out, trace_writer writer, uint64_t count, char letter, double first,
                    double second, uint64_t seed) {
  CHECK(seed != 0);
  CHECK(letter && strchr("uepQGBr", letter));
  if (letter == 'p' && first > poisson_mean_limit) {
    fprintf(stderr,
            "gsl-drawseq: poisson mean %.17g is above 4293918720: its counts would not fit 32 bits\n",
            first);
    end_process(1);
  }

  gsl_rng *rng = gsl_rng_alloc(gsl_rng_taus2);
  CHECK(rng);
  gsl_rng_set(rng, seed);

  // Per-run constants of the formulas.
  const double width = second - first;                           // u
  const int32_t lo = saturate_int32(first);                      // Q
  const int32_t hi = saturate_int32(second);                     // Q
  const double span = (double)((int64_t)hi - lo + 1);            // Q: up to 2^32, no wrap
  const double log_p = letter == 'G' ? log(first) : 0.0;         // G
  const unsigned int trials = letter == 'B' ? saturate_uint32(first) : 0;  // B

  trace_value slot;
  do {
    switch (letter) {
    case 'u':
      slot.real = gsl_rng_uniform_pos(rng) * width + first;
      break;
    case 'e':
      slot.real = gsl_ran_exponential(rng, first);
      break;
    case 'p':
      slot.real = gsl_ran_poisson(rng, first);
      break;
    case 'r':
      slot.real = gsl_ran_gamma(rng, first, second);
      break;
    case 'Q':
      slot.whole = saturate_int32(floor(gsl_rng_uniform_pos(rng) * span) + lo);
      break;
    case 'G':
      slot.whole = saturate_int32(floor(log(1 - gsl_rng_uniform_pos(rng)) / log_p));
      break;
    case 'B':
      slot.whole = (int32_t)gsl_ran_binomial(rng, second, trials);
      break;
    }
    writer(out, &slot);
    // A stream in error takes no more values: output that is gone cannot make a
    // count of 0 spin forever. The front end reports the error.
  } while (--count != 0 && !ferror_unlocked(out));

  gsl_rng_free(rng);
}
