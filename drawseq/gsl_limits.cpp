// gsl_limits.cpp - gsl-drawseq's own limits: e, p, r, Q and B, the laws beyond the seven,
// and its uniforms.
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
//
// The laws beyond the seven take their bounds from the same uniforms: 2^-32 and
// 1 - 2^-32 at the ends of gsl_rng_uniform_pos, whose multiples of 2^-31 less 1
// give gsl_ran_gaussian and gsl_ran_lognormal (the Box-Muller polar method)
// radii r^2 from 2^-62 on, and normals of at most sqrt(-2 log 2^-62) =
// sqrt(124 log 2) = 9.2709 in magnitude.
// n: a + b x stays finite with |a| up to DBL_MAX / 2 and b x up to as much.
// l: exp(a + b x) while a + 9.2709 b is at most limit_largest_log.
// w: gsl_ran_weibull gives a (-log U)^(1 / b), at most a (32 log 2)^(1 / b), and
// h: gsl_ran_pareto b U^(-1 / a), at most b 2^(32 / a); each by its log.
// a: gsl_ran_beta forms X / (X + Y) from gammas for a or b above 1, each below
// 128 times its shape (letter_limits.cpp): finite while a + b is at most 2^90,
// the shared bound. c: gsl_ran_chisq is 2 gsl_ran_gamma(k / 2, 1), finite and
// spread while k is at most 2^90.
// t: gsl_ran_tdist from one degree of freedom on is finite (at 0.01 degrees, which
// the front end's test refuses, 2.4% of its values are infinite: 483526 of
// 2 * 10^7 at seed 7; none of 2 * 10^7 at 1, 0.5 and 2); no bound beyond the test.
// P: gsl_ran_pascal takes n as an unsigned int; its counts stay in the int range
// while the Chernoff bound on a value above 2147483647 is below 2^-64.
// p: a mean of 0 is the point mass at 0; no Poisson law has a negative mean.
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

static const double largest_normal = sqrt(124 * log(2.0));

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

    // The laws beyond the seven, and p below its mean of 0.
    {'p', "poisson mean", limit_first_parameter, 0.0, INFINITY,
     "no Poisson law has a negative mean"},
    {'n', "normal mean", limit_first_parameter, -limit_half_max, limit_half_max, largest_values},
    {'n', "normal standard deviation", limit_second_parameter, -INFINITY,
     limit_largest_finite_factor(2 * largest_normal * (1 + 0x1p-12)), largest_values},
    {'n', "normal |mean|/standard deviation", limit_location_over_spread, -INFINITY,
     limit_largest_spread_ratio, limit_spread_reason},
    {'l', "lognormal mean of the log", limit_first_parameter, -INFINITY, INFINITY, ""},
    {'l', "lognormal standard deviation of the log", limit_second_parameter, -INFINITY, INFINITY,
     ""},
    {'l', "lognormal log of the largest value", limit_lognormal_largest_log<largest_normal>,
     -INFINITY, limit_largest_log, largest_values},
    {'l', "lognormal |mean|/standard deviation of the log", limit_location_over_spread, -INFINITY,
     limit_largest_spread_ratio, limit_spread_reason},
    {'w', "weibull scale", limit_first_parameter, -INFINITY, INFINITY, ""},
    {'w', "weibull shape", limit_second_parameter, -INFINITY, limit_largest_spread_ratio,
     limit_spread_reason},
    {'w', "weibull log of the largest value", limit_weibull_largest_log<largest_gap>, -INFINITY,
     limit_largest_log, largest_values},
    {'w', "weibull log of the largest unscaled value", limit_weibull_largest_power_log<largest_gap>,
     -INFINITY, limit_largest_log, largest_values},
    {'c', "chi-square degrees of freedom", limit_first_parameter, -INFINITY,
     limit_largest_spread_shape, limit_spread_reason},
    {'h', "pareto shape", limit_first_parameter, -INFINITY, limit_largest_spread_ratio,
     limit_spread_reason},
    {'h', "pareto scale", limit_second_parameter, -INFINITY, INFINITY, ""},
    {'h', "pareto log of the largest value", limit_pareto_largest_log<largest_gap>, -INFINITY,
     limit_largest_log, largest_values},
    {'h', "pareto log of the largest unscaled value", limit_pareto_largest_power_log<largest_gap>,
     -INFINITY, limit_largest_log, largest_values},
    {'P', "pascal n", limit_first_parameter, -INFINITY, 4294967295.0,
     "GSL takes it as a 32-bit unsigned int"},
    {'P', "pascal -log2 of a bound on P(X>2147483647)", limit_pascal_tail_bits, 64.0, INFINITY,
     "a value above 2147483647 would not have a chance below 2^-64"},
};

const limit_table limit_table_gsl = {rows, sizeof rows / sizeof rows[0], 0x1p-32, 1 - 0x1p-32};
