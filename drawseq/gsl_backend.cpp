// gsl_backend.cpp - generate_trace() of gsl-drawseq (module gsl-drawseq).
// One GSL taus2 generator per call, seeded with the whole 64-bit seed. e, p, r
// and B come from GSL's variate routines; u, Q and G are formulas of this file on
// one gsl_rng_uniform_pos draw each. Integer results that do not fit saturate.
// The nine further laws are GSL's routines as they stand; n is a plus GSL's
// Box-Muller polar Gaussian (gsl_ran_gaussian), the method gsl_ran_lognormal
// uses, so that n and l share the bound of their largest values. p at a mean
// of 0 is the point mass at 0, written without a draw.
// State: the current run (its generator and the constants of its formulas),
// module-wide so that the draws of the value loop take no arguments; set by
// generate_trace() before its loop, one run at a time.
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <gsl/gsl_randist.h>
#include <gsl/gsl_rng.h>

#include "check.h"
#include "letter_limits.h"
#include "saturate.h"
#include "trace.h"
#include "uniform_value.h"

// The run that generate_trace() draws.
struct gsl_run {
  gsl_rng *rng;
  double first, second;  // the parameters
  double width;          // u: second - first
  int32_t lo;            // Q: the lower bound, saturated
  double span;           // Q: the bounds' width, up to 2^32, formed without a wrap
  double log_p;          // G: log(first)
  unsigned int trials;   // B and P: n, saturated
};

static gsl_run run = {};

template <> void trace_law_value<trace_uniform>(trace_value *slot) {
  slot->real = uniform_value(gsl_rng_uniform_pos(run.rng), run.first, run.width);
}

template <> void trace_law_value<trace_exponential>(trace_value *slot) {
  slot->real = gsl_ran_exponential(run.rng, run.first);
}

template <> void trace_law_value<trace_poisson>(trace_value *slot) {
  slot->real = run.first > 0 ? gsl_ran_poisson(run.rng, run.first) : 0.0;
}

template <> void trace_law_value<trace_erlang>(trace_value *slot) {
  slot->real = gsl_ran_gamma(run.rng, run.first, run.second);
}

template <> void trace_law_value<trace_equilikely>(trace_value *slot) {
  slot->whole = saturate_int32(floor(gsl_rng_uniform_pos(run.rng) * run.span) + run.lo);
}

template <> void trace_law_value<trace_geometric>(trace_value *slot) {
  slot->whole = saturate_int32(floor(log(1 - gsl_rng_uniform_pos(run.rng)) / run.log_p));
}

template <> void trace_law_value<trace_binomial>(trace_value *slot) {
  slot->whole = (int32_t)gsl_ran_binomial(run.rng, run.second, run.trials);
}

template <> void trace_law_value<trace_normal>(trace_value *slot) {
  slot->real = run.first + gsl_ran_gaussian(run.rng, run.second);
}

template <> void trace_law_value<trace_lognormal>(trace_value *slot) {
  slot->real = gsl_ran_lognormal(run.rng, run.first, run.second);
}

template <> void trace_law_value<trace_gamma>(trace_value *slot) {
  slot->real = gsl_ran_gamma(run.rng, run.first, run.second);
}

template <> void trace_law_value<trace_weibull>(trace_value *slot) {
  slot->real = gsl_ran_weibull(run.rng, run.first, run.second);
}

template <> void trace_law_value<trace_beta>(trace_value *slot) {
  slot->real = gsl_ran_beta(run.rng, run.first, run.second);
}

template <> void trace_law_value<trace_chisquare>(trace_value *slot) {
  slot->real = gsl_ran_chisq(run.rng, run.first);
}

template <> void trace_law_value<trace_student>(trace_value *slot) {
  slot->real = gsl_ran_tdist(run.rng, run.first);
}

template <> void trace_law_value<trace_pareto>(trace_value *slot) {
  slot->real = gsl_ran_pareto(run.rng, run.first, run.second);
}

template <> void trace_law_value<trace_pascal>(trace_value *slot) {
  // GSL takes the probability first; the limits keep the count in the int range.
  slot->whole = (int32_t)gsl_ran_pascal(run.rng, run.second, run.trials);
}

// The value loop of each law, at the law's index.
static constexpr auto loops = trace_law_loops(std::make_index_sequence<trace_law_count>());

const limit_table *backend_limits(void) { return &limit_table_gsl; }

uint64_t backend_combine_seed(uint64_t operand, uint64_t mixin) {
  // Modulo 2^64, as gsl_rng_set() takes it; taus2 keeps only its low 32 bits.
  return operand + mixin;
}

void generate_trace(FILE *out, trace_writer writer, uint64_t count, const trace_letter *letter,
                    double first, double second, uint64_t seed) {
  CHECK(seed != 0);
  CHECK(letter);

  run.rng = gsl_rng_alloc(gsl_rng_taus2);
  CHECK(run.rng);
  gsl_rng_set(run.rng, seed);

  run.first = first;
  run.second = second;
  run.width = second - first;
  run.lo = saturate_int32(first);
  const int32_t hi = saturate_int32(second);
  run.span = (double)((int64_t)hi - run.lo + 1);
  run.log_p = letter->law == trace_geometric ? log(first) : 0.0;
  run.trials =
      letter->law == trace_binomial || letter->law == trace_pascal ? saturate_uint32(first) : 0;

  loops[letter->law](out, writer, count);

  gsl_rng_free(run.rng);
  run.rng = nullptr;
}

uint64_t backend_largest_budget(void) { return UINT64_MAX; }

int generate_trace_within([[maybe_unused]] const char *program, FILE *out, trace_writer writer,
                          uint64_t count, const trace_letter *letter, double first, double second,
                          uint64_t seed, [[maybe_unused]] uint64_t budget) {
  generate_trace(out, writer, count, letter, first, second, seed);
  return 0;
}
