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
#include <math.h>

#include "letter_limits.h"

const double limit_stream_draws_per_value = 2097152.0;  // 2^21

static const double largest_gap = -log(1.0 - 2147483646 / 2147483647.0);
static const double largest_mean = limit_largest_finite_factor(largest_gap);
static const double largest_sum_mean = limit_largest_finite_factor(largest_gap * (1 + 0x1p-12));
static const double largest_sum_count = 1099511627776.0;  // 2^40

static const char largest_values[] = "its largest values would not be finite";

static const limit_row rows[] = {
    {'e', "exponential mean", limit_first_parameter, -largest_mean, largest_mean, largest_values},
    {'p', "poisson mean", limit_first_parameter, -INFINITY, largest_sum_count,
     "the rounding of its running sum would move its counts off the law"},
    {'r', "erlang n", limit_first_parameter, -INFINITY, largest_sum_count,
     "the rounding of its running sum would move its values off the law"},
    {'r', "erlang mean", limit_second_parameter, -largest_mean, largest_mean, largest_values},
    {'r', "erlang n*mean", limit_product_of_parameters, -largest_sum_mean, largest_sum_mean,
     largest_values},
};

const limit_table limit_table_stream = {rows, sizeof rows / sizeof rows[0]};
