// letter_limits.h - the bounds past which a backend cannot draw a letter's
// law, each a row of a table, and the one refusal they share. Parameters
// beyond them are refused before anything is drawn, once the letter's tests
// have passed, with one line on standard error:
//   PROGRAM: NAME VALUE is above HIGHEST: REASON     (or "is below LOWEST")
//   PROGRAM: NAME VALUE is not finite: nothing can be drawn from it
// and, for u's endpoints, which no value may reach:
//   PROGRAM: uniform a VALUE is not below the lowest value drawn LOWEST: REASON
//   PROGRAM: uniform b VALUE is not above the highest value drawn HIGHEST: REASON
// VALUE and the bound printed with "%.17g", so that both read back exactly.
// Rows for u's and Q's ends and for G are the same in both programs
// (limit_table_shared); each backend adds its own for the rest, whose bounds
// come from its generator and its routines.
// No state beyond the tables, which are constant after start-up.
#ifndef DRAWSEQ_LETTER_LIMITS_H
#define DRAWSEQ_LETTER_LIMITS_H

#include <math.h>
#include <stddef.h>

// One bound on a measure of a letter's parameters a and b (0.0 for a letter
// that takes one). A measure passes when it lies from lowest to highest and is
// finite; lowest and highest may be infinite where only finiteness is asked.
struct limit_row {
  char letter;
  const char *name;  // the distribution and the measure: "poisson mean"
  double (*measure)(double a, double b);
  double lowest, highest;
  const char *reason;  // what lies beyond the bounds, for the message
};

// A backend's own rows, and the extremes of its uniform draws.
struct limit_table {
  const limit_row *rows;
  size_t count;
  double uniform_lowest, uniform_highest;  // the smallest and largest U it gives (NaN: shared)
};

// The rows both programs share, and those of each backend (gsl_limits.cpp,
// stream_limits.cpp).
extern const limit_table limit_table_shared;
extern const limit_table limit_table_gsl;
extern const limit_table limit_table_stream;

// The measures most rows take: a, b, and a * b.
double limit_first_parameter(double a, double b);
double limit_second_parameter(double a, double b);
double limit_product_of_parameters(double a, double b);

// Q's count of whole numbers b - a + 1, which each backend bounds by the number
// K of distinct uniforms its generator gives: up to floor(K / 100) every whole
// number takes floor(K / n) >= 100 of them or one more, so that its chance lies
// within 1% of 1 / n; above it some take 99 or fewer and others one more. The
// rows say so in limit_equilikely_reason. (gsl-drawseq lets the whole int range
// through as well, where each value takes one uniform: gsl_limits.cpp.)
double limit_equilikely_count(double a, double b);
extern const char limit_equilikely_reason[];

// korvel-drawseq's cap on the uniforms one value may take: 2^21 (2097152). Its
// Lehmer cycle holds 2^31 - 2 draws, and a value that sums a stretch of L of
// them has the variance of its sum cut by about L / (2^31 - 2), the whole
// cycle's sum being fixed; at 2^21 draws, 1/1024 of the cycle, the cut is at
// most 0.1%, and a trace holds at most 1024 such values before it repeats.
// Every letter whose values sum draws is bounded by it: one that takes a fixed
// number of draws a value by a row of limit_stream_draws_row(), one whose draws
// are random by the largest parameter at which a value takes more with a chance
// below 2^-64 (stream_limits.cpp derives the Poisson mean's).
extern const double limit_stream_draws_per_value;

// What a refusal by that cap says.
extern const char limit_stream_draws_reason[];

// Returns the row that bounds letter's draws a value, draws(a, b), by
// limit_stream_draws_per_value; name as in every row.
limit_row limit_stream_draws_row(char letter, const char *name,
                                 double (*draws)(double a, double b));

// Returns the largest double m for which m * x is finite (x > 0, finite): the
// largest mean whose values, the mean times gaps up to x, stay finite.
double limit_largest_finite_factor(double x);

// The measures and bounds that both programs' rows of the laws beyond the seven
// take (letter_limits.cpp says where each comes from).
//   limit_half_max: DBL_MAX / 2, the largest |mean| of n, so that a mean and a
//     deviation each within half of the range never sum past it;
//   limit_largest_log: 709, below log(DBL_MAX) = 709.78 with room for the
//     rounding of exp() and pow(): a value whose log is at most this is finite.
//   limit_largest_spread_shape: 2^90, the largest shape of g and c and sum of
//     a's parameters, whose values spread by 1 / sqrt(shape) of their size;
//   limit_largest_spread_ratio: 2^45, the largest shape of w and h and |a| / b
//     of n and l, whose values spread by about 1 / ratio: beyond both doubles
//     round the spread away (limit_spread_reason says so).
extern const double limit_half_max;
extern const double limit_largest_log;
extern const double limit_largest_spread_shape;
extern const double limit_largest_spread_ratio;
extern const char limit_spread_reason[];

// Returns |a| / b: n's and l's location over their spread.
double limit_location_over_spread(double a, double b);

// The logs of the largest values of l, w and h, for a generator whose largest
// standard normal is normal and whose largest unit exponential gap (-log of its
// smallest U, or of 1 less its largest) is gap: each backend names its own two
// constants. w and h form the power of the uniform before the scale takes it,
// so the power is bounded by itself as well, however small the scale.
template <const double &normal> double limit_lognormal_largest_log(double a, double b) {
  return a + normal * b;
}
template <const double &gap> double limit_weibull_largest_log(double a, double b) {
  return log(a) + log(gap) / b;
}
template <const double &gap> double limit_weibull_largest_power_log(double, double b) {
  return log(gap) / b;
}
template <const double &gap> double limit_pareto_largest_log(double a, double b) {
  return log(b) + gap / a;
}
template <const double &gap> double limit_pareto_largest_power_log(double a, double) {
  return gap / a;
}

// Returns -log2 of a Chernoff bound on the chance that a Pascal value of a
// successes with chance b each (the failures before the a-th success) is above
// 2147483647: at least 64 when that chance is below 2^-64; 0 where 2^31 lies
// at or below the mean, and the bound says nothing.
double limit_pascal_tail_bits(double a, double b);

// Tests a and b of letter against the shared rows, then the backend's own, in
// their order, and for u then its endpoints: a must lie below the value that
// backend's smallest uniform gives and b above that of its largest, both
// computed by uniform_value(), the draw's own expression. Returns 0 when all
// pass; otherwise writes the first failure's refusal, with program as its first
// word, on standard error and returns 1.
int limit_parameters_refused(const char *program, const limit_table *backend, char letter, double a,
                             double b);

#endif  // DRAWSEQ_LETTER_LIMITS_H
