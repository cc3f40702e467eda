// gsl_limits.cpp - gsl-drawseq's own limits: e, p, r, Q and B, and its uniforms.
// gsl_rng_uniform_pos gives k / 2^32 for k = 1 .. 2^32 - 1 (taus2's words over
// 2^32, 0 left out): from 2^-32 to 1 - 2^-32, K = 4294967295 values in all.
// gsl_ran_poisson counts in an unsigned int, which wraps at 2^32. The limit,
// 2^32 - 2^20, lies sixteen standard deviations (2^16 each) below the wrap; far
// above it, and for an infinite mean, the routine would not even return.
// gsl_ran_exponential gives -mean * log1p(-u) for u = gsl_rng_uniform(), at
// most (2^32 - 1) / 2^32 for taus2, so its largest gap is 32 log 2 =
// 22.180709777918249 means: a mean is drawn while that many of it are finite.
// r's values gather around n * mean, and the same bound holds n * mean, with
// room for the rounding of a sum (n * mean * 2^-12).
// Q: floor(K / 100) = 42949672 whole numbers at most (letter_limits.h), and the
// whole int range: there floor(U * 2^32) is U's own word, so that every value
// takes one uniform but a, which takes none (the word 0 is left out): each value
// one word of taus2, as tools/battery feeds them to dieharder.
// B: gsl_ran_binomial counts in an unsigned int, so n stays in the int range.
// From n p = 14 on it draws by rejection from an envelope around the mode m: a
// triangle and a parallelogram p1 = floor(2.195 sqrt(npq) - 4.6 q) + 0.5 either
// side of m + 0.5, and beyond them two exponential tails with rates of about
// 2.195 / sqrt(npq) (q = 1 - p, p taken at most 1/2). For a candidate k from m
// its squeeze forms k * k in an int, which wraps from k = 46341 on (46341^2 >
// 2^31 - 1), and then it takes the candidate: values that far out come with the
// envelope's chance, not the law's (at n = 2^28 and p = 1/2, 20 in 10^6 where
// the law gives 0.015). A value is the first candidate taken, and about 0.863 of
// the candidates are (the law's mass over the envelope's, 1 / (f(m) p4)), so a
// value lies that far out with the candidates' chance over 0.863: below 2^-64
// while npq stays below about 4.8485e6 (the least over p; 4.852e6 at p = 1/2).
// The bound, 4.84e6, keeps it below 0.96 * 2^-64, and the law's own chance
// there is far smaller still. So npq is bounded, not n: at p = 1/2 n goes up to
// 19360000, and below p = 0.002258 (above 0.997742) every n passes.
// tests/unit/letter_limits_test.cpp computes the chance from the envelope and
// feeds the routine uniforms that land a candidate out there.
#include <math.h>

#include "letter_limits.h"

static const double largest_gap = -log1p(-4294967295.0 / 4294967296.0);
static const double largest_mean = limit_largest_finite_factor(largest_gap);
static const double largest_sum_mean = limit_largest_finite_factor(largest_gap * (1 + 0x1p-12));

static const char largest_values[] = "its largest values would not be finite";

// Q's count of whole numbers, 0 for the whole int range, which the row lets through.
static double equilikely_count(double a, double b) {
  const double count = limit_equilikely_count(a, b);
  return count == 4294967296.0 ? 0.0 : count;
}

// n p (1 - p) with n truncated, as gsl_ran_binomial takes it.
static double binomial_variance(double a, double b) { return trunc(a) * b * (1 - b); }

static const limit_row rows[] = {
    {'e', "exponential mean", limit_first_parameter, -largest_mean, largest_mean, largest_values},
    {'p', "poisson mean", limit_first_parameter, -INFINITY, 4293918720.0,
     "its counts would not fit 32 bits"},
    {'r', "erlang mean", limit_second_parameter, -largest_mean, largest_mean, largest_values},
    {'r', "erlang n*mean", limit_product_of_parameters, -largest_sum_mean, largest_sum_mean,
     largest_values},
    {'Q', "equilikely b-a+1", equilikely_count, -INFINITY, 42949672.0, limit_equilikely_reason},
    {'B', "binomial n", limit_first_parameter, -INFINITY, 2147483647.0,
     "its counts would not fit 32 bits"},
    {'B', "binomial n*p*(1-p)", binomial_variance, -INFINITY, 4840000.0,
     "GSL's routine would take values 46341 or more from the mode, where it overflows, with a "
     "chance of 2^-64 or more"},
};

const limit_table limit_table_gsl = {rows, sizeof rows / sizeof rows[0], 0x1p-32, 1 - 0x1p-32};
