// stream_limits.cpp - korvel-drawseq's own limits: e, p, r, Q, B and the laws
// beyond the seven, and its uniforms. rngs_next() gives s / 2147483647 for the
// states s = 1 .. 2^31 - 2: K = 2147483646 values, the Lehmer cycle's length.
// Exponentials are -mean * log(1 - U) with U at most 2147483646 / 2147483647,
// so the largest gap is -log(1 / 2147483647) = 21.487562597358306 means: a mean
// is drawn while that many of it are finite, and r's sum of n of them while n *
// mean times that is, with room for the rounding of the sum (2^21 additions
// round it by at most 2^21 * 2^-53 of itself, well below the 2^-12 allowed).
//
// B, r and p sum draws, so each value takes a stretch of the cycle, and each is
// bounded by limit_stream_draws_per_value (letter_limits.h): B's and r's n, the
// draws a value takes, at 2^21; p's mean where a value's draws pass 2^21 with a
// chance of 2^-64, G's standard. A Poisson value X takes X + 1 draws (the gaps
// up to the first past the mean), more than 2^21 when X >= 2^21, and for a mean
// m that chance, the Poisson tail Q(m) = P(2^21, m) (the regularised lower
// incomplete gamma function), rises with m and passes 2^-64 at m =
// 2084029.667. The bound is the whole mean below it, 2084029, where Q(m) =
// 0.9958 * 2^-64; at 2084030 it is 1.0021 * 2^-64 (a Chernoff bound would give
// 2083540). tests/unit/letter_limits_test.cpp holds it against GSL's Poisson
// tail.
// Q: floor(K / 100) = 21474836 whole numbers at most (letter_limits.h).
//
// The laws beyond the seven take their bounds from the same uniforms, from
// 1 / 2147483647 to 2147483646 / 2147483647:
// n: draw_normal()'s quantiles are at most 6.1207562859719404 in magnitude
// (variates.h); a + b z stays finite with |a| up to DBL_MAX / 2 and b z up to as
// much. l: exp(a + b z) while a + 6.1208 b is at most limit_largest_log.
// w: a (-log1p(-U))^(1 / b), at most a 21.487562597358306^(1 / b), and h:
// b U^(-1 / a), at most b 2147483647^(1 / a), log 2147483647 being the same
// 21.4876; each by its log.
// c, t and P sum draws: k, k + 1 and n uniforms a value, each bounded by
// limit_stream_draws_per_value. P's counts stay in the int range while the
// Chernoff bound on a value above 2147483647 is below 2^-64.
// p: a mean of 0 is the point mass at 0; no Poisson law has a negative mean.
#include <math.h>

#include "letter_limits.h"

const double limit_stream_draws_per_value = 2097152.0;  // 2^21

const char limit_stream_draws_reason[] =
    "a value would take more than 2^21 draws, 1/1024 of the Lehmer cycle";

limit_row limit_stream_draws_row(char letter, const char *name,
                                 double (*draws)(double a, double b)) {
  return {letter, name, draws, -INFINITY, limit_stream_draws_per_value, limit_stream_draws_reason};
}

static const double poisson_mean_limit = 2084029.0;

static const double largest_gap = -log(1.0 - 2147483646 / 2147483647.0);
static const double largest_mean = limit_largest_finite_factor(largest_gap);
static const double largest_sum_mean = limit_largest_finite_factor(largest_gap * (1 + 0x1p-12));

static const char largest_values[] = "its largest values would not be finite";

static const double largest_normal = 6.1207562859719404;

// The uniforms a t value takes: its normal and its chi-square's k.
static double student_draws(double a, [[maybe_unused]] double b) { return a + 1; }

static const limit_row rows[] = {
    {'e', "exponential mean", limit_first_parameter, -largest_mean, largest_mean, largest_values},
    {'p', "poisson mean", limit_first_parameter, -INFINITY, poisson_mean_limit,
     "a value would take more than 2^21 draws, 1/1024 of the Lehmer cycle, with a chance of 2^-64 "
     "or more"},
    limit_stream_draws_row('r', "erlang n", limit_first_parameter),
    {'r', "erlang mean", limit_second_parameter, -largest_mean, largest_mean, largest_values},
    {'r', "erlang n*mean", limit_product_of_parameters, -largest_sum_mean, largest_sum_mean,
     largest_values},
    {'Q', "equilikely b-a+1", limit_equilikely_count, -INFINITY, 21474836.0,
     limit_equilikely_reason},
    limit_stream_draws_row('B', "binomial n", limit_first_parameter),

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
    limit_stream_draws_row('c', "chi-square degrees of freedom", limit_first_parameter),
    limit_stream_draws_row('t', "student degrees of freedom+1", student_draws),
    {'h', "pareto shape", limit_first_parameter, -INFINITY, limit_largest_spread_ratio,
     limit_spread_reason},
    {'h', "pareto scale", limit_second_parameter, -INFINITY, INFINITY, ""},
    {'h', "pareto log of the largest value", limit_pareto_largest_log<largest_gap>, -INFINITY,
     limit_largest_log, largest_values},
    {'h', "pareto log of the largest unscaled value", limit_pareto_largest_power_log<largest_gap>,
     -INFINITY, limit_largest_log, largest_values},
    limit_stream_draws_row('P', "pascal n", limit_first_parameter),
    {'P', "pascal -log2 of a bound on P(X>2147483647)", limit_pascal_tail_bits, 64.0, INFINITY,
     "a value above 2147483647 would not have a chance below 2^-64"},
};

const limit_table limit_table_stream = {rows, sizeof rows / sizeof rows[0], 1 / 2147483647.0,
                                        2147483646 / 2147483647.0};
