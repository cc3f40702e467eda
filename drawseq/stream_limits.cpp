// stream_limits.cpp - korvel-drawseq's own limits: e, p and r.
// Exponentials are -mean * log(1 - U) with U at most 2147483646 / 2147483647,
// so the largest gap is -log(1 / 2147483647) = 21.487562597358306 means: a mean
// is drawn while that many of it are finite, and r's sum of n of them while n *
// mean times that is, with room for the rounding of the sum (2^40 additions
// round it by at most 2^40 * 2^-53 of itself, below 2^-12).
//
// p and r's n: both run a sum of gaps (p of unit gaps up to the mean, r of n
// gaps), and each addition rounds the sum to its spacing u, 2^-52 of its size.
// Where u is small beside a gap, the part of a gap below u is spread evenly
// but for the slope of the gaps' density e^-x, and rounding to nearest then
// lowers the sum by u^2 / 24 an addition on the average. Over a count m the
// sum falls short by about m u^2 / 24, and the count gains as much: against
// its standard deviation sqrt(m) that is sqrt(m) u^2 / 24. With u = m 2^-53
// (the spacing of the sum's last binade) it is m^2.5 2^-106 / 24:
//   m = 2^40 (1099511627776): 2^-6 / 24, 0.07% of a standard deviation;
//   m = 2^41: 0.4%; about 3 * 10^12: 1%; m = 2^52: the gaps round to whole
//   numbers; from 2^58 on every gap rounds away and the loop never ends.
// The bound is 2^40, which also keeps a value's time to about three hours.
// Erlang sums scale with the mean, so the same m bounds n. The counts of p
// below 2^40 fit the double the trace holds exactly.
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

static const double largest_gap = -log(1.0 - 2147483646 / 2147483647.0);
static const double largest_mean = limit_largest_finite_factor(largest_gap);
static const double largest_sum_mean = limit_largest_finite_factor(largest_gap * (1 + 0x1p-12));
static const double largest_sum_count = 1099511627776.0;  // 2^40

static const char largest_values[] = "its largest values would not be finite";

static const double largest_normal = 6.1207562859719404;

static double lognormal_largest_log(double a, double b) { return a + largest_normal * b; }

static double weibull_largest_log(double a, double b) { return log(a) + log(largest_gap) / b; }

static double pareto_largest_log(double a, double b) { return log(b) + largest_gap / a; }

// The uniforms a t value takes: its normal and its chi-square's k.
static double student_draws(double a, [[maybe_unused]] double b) { return a + 1; }

static const char draws_reason[] =
    "a value would take more than 2^21 draws, 1/1024 of the Lehmer cycle";

static const limit_row rows[] = {
    {'e', "exponential mean", limit_first_parameter, -largest_mean, largest_mean, largest_values},
    {'p', "poisson mean", limit_first_parameter, -INFINITY, largest_sum_count,
     "the rounding of its running sum would move its counts off the law"},
    {'r', "erlang n", limit_first_parameter, -INFINITY, largest_sum_count,
     "the rounding of its running sum would move its values off the law"},
    {'r', "erlang mean", limit_second_parameter, -largest_mean, largest_mean, largest_values},
    {'r', "erlang n*mean", limit_product_of_parameters, -largest_sum_mean, largest_sum_mean,
     largest_values},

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
    {'l', "lognormal log of the largest value", lognormal_largest_log, -INFINITY, limit_largest_log,
     largest_values},
    {'l', "lognormal |mean|/standard deviation of the log", limit_location_over_spread, -INFINITY,
     limit_largest_spread_ratio, limit_spread_reason},
    {'w', "weibull scale", limit_first_parameter, -INFINITY, INFINITY, ""},
    {'w', "weibull shape", limit_second_parameter, -INFINITY, limit_largest_spread_ratio,
     limit_spread_reason},
    {'w', "weibull log of the largest value", weibull_largest_log, -INFINITY, limit_largest_log,
     largest_values},
    {'c', "chi-square degrees of freedom", limit_first_parameter, -INFINITY,
     limit_stream_draws_per_value, draws_reason},
    {'t', "student degrees of freedom+1", student_draws, -INFINITY, limit_stream_draws_per_value,
     draws_reason},
    {'h', "pareto shape", limit_first_parameter, -INFINITY, limit_largest_spread_ratio,
     limit_spread_reason},
    {'h', "pareto scale", limit_second_parameter, -INFINITY, INFINITY, ""},
    {'h', "pareto log of the largest value", pareto_largest_log, -INFINITY, limit_largest_log,
     largest_values},
    {'P', "pascal n", limit_first_parameter, -INFINITY, limit_stream_draws_per_value, draws_reason},
    {'P', "pascal -log2 of a bound on P(X>2147483647)", limit_pascal_tail_bits, 64.0, INFINITY,
     "a value above 2147483647 would not have a chance below 2^-64"},
};

const limit_table limit_table_stream = {rows, sizeof rows / sizeof rows[0]};
