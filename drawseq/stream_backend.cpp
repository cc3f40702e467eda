// stream_backend.cpp - generate_trace() of korvel-drawseq (the stream backend).
// Seeds module rngs with the 64-bit seed read as signed (negative: the clock; a
// multiple of 2147483647: the seed prompt) and draws every value from stream 0
// through the draw_*() routines. Parameters become longs by the saturating
// conversion; B, G, Q and P store the low 32 bits of the long drawn.
// With a draw budget (-d), a law whose draws per value are fixed is checked once
// before the run, and the plain loop draws it; a law whose draws vary runs a loop
// of its own that counts each value's draws after it. Without -d the plain loops
// run as they always have: nothing counts draws there.
// State: the current run's parameters, module-wide so that the draws of the
// value loop take no arguments; set by generate_trace() before its loop.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <array>
#include <utility>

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

// The uniforms one value of a law takes in the current run: a number that the
// parameters fix, or draws_vary. Every law has its own beside its value
// routine, one line; a law without one fails the compile where the table of
// them is made (law_draw_counts below).
static const uint64_t draws_vary = UINT64_MAX;
template <trace_law law> uint64_t law_draws(void) = delete;

// n of r, B and P, k of c, as their routines take it: none for n <= 0.
static uint64_t whole_first_draws(void) {
  return run.whole_first > 0 ? (uint64_t)run.whole_first : 0;
}

template <> void trace_law_value<trace_uniform>(trace_value *slot) {
  slot->real = draw_uniform(run.first, run.second);
}
template <> uint64_t law_draws<trace_uniform>(void) { return 1; }

template <> void trace_law_value<trace_exponential>(trace_value *slot) {
  slot->real = draw_exponential(run.first);
}
template <> uint64_t law_draws<trace_exponential>(void) { return 1; }

template <> void trace_law_value<trace_poisson>(trace_value *slot) {
  slot->real = (double)draw_poisson(run.first);
}
// A mean of 0 is the point mass at 0, drawn with no uniform at all.
template <> uint64_t law_draws<trace_poisson>(void) { return run.first > 0 ? draws_vary : 0; }

template <> void trace_law_value<trace_erlang>(trace_value *slot) {
  slot->real = draw_erlang(run.whole_first, run.second);
}
template <> uint64_t law_draws<trace_erlang>(void) { return whole_first_draws(); }

template <> void trace_law_value<trace_equilikely>(trace_value *slot) {
  slot->whole = (int32_t)draw_equilikely(run.whole_first, run.whole_second);
}
template <> uint64_t law_draws<trace_equilikely>(void) { return 1; }

template <> void trace_law_value<trace_geometric>(trace_value *slot) {
  slot->whole = (int32_t)draw_geometric(run.first);
}
template <> uint64_t law_draws<trace_geometric>(void) { return 1; }

template <> void trace_law_value<trace_binomial>(trace_value *slot) {
  slot->whole = (int32_t)draw_binomial(run.whole_first, run.second);
}
template <> uint64_t law_draws<trace_binomial>(void) { return whole_first_draws(); }

template <> void trace_law_value<trace_normal>(trace_value *slot) {
  slot->real = draw_normal(run.first, run.second);
}
template <> uint64_t law_draws<trace_normal>(void) { return 1; }

template <> void trace_law_value<trace_lognormal>(trace_value *slot) {
  slot->real = draw_lognormal(run.first, run.second);
}
template <> uint64_t law_draws<trace_lognormal>(void) { return 1; }

template <> void trace_law_value<trace_gamma>(trace_value *slot) {
  slot->real = draw_gamma(run.first, run.second);
}
template <> uint64_t law_draws<trace_gamma>(void) { return draws_vary; }

template <> void trace_law_value<trace_weibull>(trace_value *slot) {
  slot->real = draw_weibull(run.first, run.second);
}
template <> uint64_t law_draws<trace_weibull>(void) { return 1; }

template <> void trace_law_value<trace_beta>(trace_value *slot) {
  slot->real = draw_beta(run.first, run.second);
}
template <> uint64_t law_draws<trace_beta>(void) { return draws_vary; }

template <> void trace_law_value<trace_chisquare>(trace_value *slot) {
  slot->real = draw_chisquare(run.whole_first);
}
template <> uint64_t law_draws<trace_chisquare>(void) { return whole_first_draws(); }

template <> void trace_law_value<trace_student>(trace_value *slot) {
  slot->real = draw_student(run.whole_first);
}
template <> uint64_t law_draws<trace_student>(void) { return whole_first_draws() + 1; }

template <> void trace_law_value<trace_pareto>(trace_value *slot) {
  slot->real = draw_pareto(run.first, run.second);
}
template <> uint64_t law_draws<trace_pareto>(void) { return 1; }

template <> void trace_law_value<trace_pascal>(trace_value *slot) {
  slot->whole = (int32_t)draw_pascal(run.whole_first, run.second);
}
template <> uint64_t law_draws<trace_pascal>(void) { return whole_first_draws(); }

// The value loop of each law, at the law's index.
static constexpr auto loops = trace_law_loops(std::make_index_sequence<trace_law_count>());

// law_draws of each law, at the law's index.
template <size_t... law> constexpr std::array<uint64_t (*)(void), sizeof...(law)> law_draw_counts(
    std::index_sequence<law...>) {
  return {law_draws<(trace_law)law>...};
}
static constexpr auto draw_counts = law_draw_counts(std::make_index_sequence<trace_law_count>());

// Draws as trace_loop() does, and stops before writing the first value whose
// draws, with those of the values before it, pass budget. Returns the number of
// values written; *passed tells whether the loop stopped at the budget. A
// value's draws are counted after it, by retracing stream 0 from where it stood
// (rngs_steps_since()): the draws themselves go uncounted, so that every law,
// a rejection method's included, is drawn by its own routine unchanged.
template <trace_draw draw> uint64_t budget_loop(FILE *out, trace_writer writer, uint64_t count,
                                                uint64_t budget, bool *passed) {
  trace_value slot;
  uint64_t left = budget;
  uint64_t written = 0;
  *passed = false;
  do {
    const int64_t before = rngs_state();
    draw(&slot);
    const uint64_t took = rngs_steps_since(before, left);
    if (took > left) {
      *passed = true;
      return written;
    }
    left -= took;
    writer(out, &slot);
    written++;
  } while (--count != 0 && !ferror_unlocked(out));
  return written;
}

typedef uint64_t (*budget_letter_loop)(FILE *out, trace_writer writer, uint64_t count,
                                       uint64_t budget, bool *passed);

// budget_loop of each law, at the law's index; only the laws whose draws vary
// run theirs, the others being checked once before their plain loop.
template <size_t... law> constexpr std::array<budget_letter_loop, sizeof...(law)> law_budget_loops(
    std::index_sequence<law...>) {
  return {budget_loop<trace_law_value<(trace_law)law>>...};
}
static constexpr auto budget_loops = law_budget_loops(std::make_index_sequence<trace_law_count>());

const limit_table *backend_limits(void) { return &limit_table_stream; }

// Sets the run's parameters for generate_trace() and generate_trace_within().
static void set_run(double first, double second) {
  run.first = first;
  run.second = second;
  run.whole_first = saturate_int64(first);
  run.whole_second = saturate_int64(second);
}

void generate_trace(FILE *out, trace_writer writer, uint64_t count, const trace_letter *letter,
                    double first, double second, uint64_t seed) {
  CHECK(letter);
  rngs_seed_streams((int64_t)seed);
  set_run(first, second);
  loops[letter->law](out, writer, count);
}

// The Lehmer cycle: 2^31 - 2 draws before the states repeat.
uint64_t backend_largest_budget(void) { return 2147483646; }

// Returns "s" unless n is 1.
static const char *plural(uint64_t n) { return n == 1 ? "" : "s"; }

int generate_trace_within(const char *program, FILE *out, trace_writer writer, uint64_t count,
                          const trace_letter *letter, double first, double second, uint64_t seed,
                          uint64_t budget) {
  CHECK(letter);
  set_run(first, second);
  const uint64_t per_value = draw_counts[letter->law]();
  if (per_value != draws_vary) {
    // Output without end is refused whatever a value takes, as the page says:
    // a budget is asked for a trace that ends.
    if (count == 0) {
      fprintf(stderr, "%s: values without end (-N 0) would pass DRAWS %llu\n", program,
              (unsigned long long)budget);
      return 1;
    }
    uint64_t total;
    if (__builtin_mul_overflow(count, per_value, &total) || total > budget) {
      fprintf(stderr, "%s: %llu value%s of %llu draw%s%s would pass DRAWS %llu\n", program,
              (unsigned long long)count, plural(count), (unsigned long long)per_value,
              plural(per_value), count == 1 ? "" : " each", (unsigned long long)budget);
      return 1;
    }
    generate_trace(out, writer, count, letter, first, second, seed);
    return 0;
  }
  rngs_seed_streams((int64_t)seed);
  bool passed;
  const uint64_t written = budget_loops[letter->law](out, writer, count, budget, &passed);
  if (!passed)
    return 0;
  fprintf(stderr, "%s: value %llu would pass DRAWS %llu; %llu value%s written\n", program,
          (unsigned long long)(written + 1), (unsigned long long)budget,
          (unsigned long long)written, plural(written));
  return 1;
}
