// stream_backend.cpp - generate_trace() of korvel-drawseq (the stream backend).
// Seeds module rngs with the 64-bit seed read as signed (negative: the clock; a
// multiple of 2147483647: the seed prompt) and draws every value from stream 0
// through the draw_*() routines. Parameters become longs by the saturating
// conversion; B, G, Q and P store the low 32 bits of the long drawn. p at a
// mean of 0 is the point mass at 0, written without a draw (draw_poisson()
// would count -1 there).
// State: the current run's parameters, module-wide so that the draws of the
// value loop take no arguments; set by generate_trace() before its loop.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "check.h"
#include "letter_limits.h"
#include "rngs.h"
#include "saturate.h"
#include "trace.h"
#include "variates.h"

// The seed is read as signed, and a negative one takes the clock. That is meant
// for an operand of 2^63 or more (such as -1), as without -x; a smaller operand
// that the mix-in carries that high loses the top bit of its sum instead, so that
// a trace with -x can be repeated.
uint64_t backend_combine_seed(uint64_t operand, uint64_t mixin) {
  const uint64_t top_bit = (uint64_t)1 << 63;
  if (operand & top_bit)
    return operand;
  return (operand + mixin) & ~top_bit;
}

// The parameters of the run that generate_trace() draws.
struct stream_run {
  double first, second;
  long whole_first, whole_second;  // truncated once: n of r, B and P, k of c and t, Q's bounds
};

static stream_run run = {};

template <> void trace_law_value<trace_uniform>(trace_value *slot) {
  slot->real = draw_uniform(run.first, run.second);
}

template <> void trace_law_value<trace_exponential>(trace_value *slot) {
  slot->real = draw_exponential(run.first);
}

template <> void trace_law_value<trace_poisson>(trace_value *slot) {
  slot->real = run.first > 0 ? (double)draw_poisson(run.first) : 0.0;
}

template <> void trace_law_value<trace_erlang>(trace_value *slot) {
  slot->real = draw_erlang(run.whole_first, run.second);
}

template <> void trace_law_value<trace_equilikely>(trace_value *slot) {
  slot->whole = (int32_t)draw_equilikely(run.whole_first, run.whole_second);
}

template <> void trace_law_value<trace_geometric>(trace_value *slot) {
  slot->whole = (int32_t)draw_geometric(run.first);
}

template <> void trace_law_value<trace_binomial>(trace_value *slot) {
  slot->whole = (int32_t)draw_binomial(run.whole_first, run.second);
}

template <> void trace_law_value<trace_normal>(trace_value *slot) {
  slot->real = draw_normal(run.first, run.second);
}

template <> void trace_law_value<trace_lognormal>(trace_value *slot) {
  slot->real = draw_lognormal(run.first, run.second);
}

template <> void trace_law_value<trace_gamma>(trace_value *slot) {
  slot->real = draw_gamma(run.first, run.second);
}

template <> void trace_law_value<trace_weibull>(trace_value *slot) {
  slot->real = draw_weibull(run.first, run.second);
}

template <> void trace_law_value<trace_beta>(trace_value *slot) {
  slot->real = draw_beta(run.first, run.second);
}

template <> void trace_law_value<trace_chisquare>(trace_value *slot) {
  slot->real = draw_chisquare(run.whole_first);
}

template <> void trace_law_value<trace_student>(trace_value *slot) {
  slot->real = draw_student(run.whole_first);
}

template <> void trace_law_value<trace_pareto>(trace_value *slot) {
  slot->real = draw_pareto(run.first, run.second);
}

template <> void trace_law_value<trace_pascal>(trace_value *slot) {
  slot->whole = (int32_t)draw_pascal(run.whole_first, run.second);
}

// The value loop of each law, at the law's index.
static constexpr auto loops = trace_law_loops(std::make_index_sequence<trace_law_count>());

const limit_table *backend_limits(void) { return &limit_table_stream; }

void generate_trace(FILE *out, trace_writer writer, uint64_t count, const trace_letter *letter,
                    double first, double second, uint64_t seed) {
  CHECK(letter);
  rngs_seed_streams((int64_t)seed);

  run.first = first;
  run.second = second;
  run.whole_first = saturate_int64(first);
  run.whole_second = saturate_int64(second);

  loops[letter->law](out, writer, count);
}
