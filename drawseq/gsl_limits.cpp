// gsl_limits.cpp - gsl-drawseq's own limits: e, p and r.
// gsl_ran_poisson counts in an unsigned int, which wraps at 2^32. The limit,
// 2^32 - 2^20, lies sixteen standard deviations (2^16 each) below the wrap; far
// above it, and for an infinite mean, the routine would not even return.
// gsl_ran_exponential gives -mean * log1p(-u) for u = gsl_rng_uniform(), at
// most (2^32 - 1) / 2^32 for taus2, so its largest gap is 32 log 2 =
// 22.180709777918249 means: a mean is drawn while that many of it are finite.
// r's values gather around n * mean, and the same bound holds n * mean, with
// room for the rounding of a sum (n * mean * 2^-12).
#include <math.h>

#include "letter_limits.h"

static const double largest_gap = -log1p(-4294967295.0 / 4294967296.0);
static const double largest_mean = limit_largest_finite_factor(largest_gap);
static const double largest_sum_mean = limit_largest_finite_factor(largest_gap * (1 + 0x1p-12));

static const char largest_values[] = "its largest values would not be finite";

static const limit_row rows[] = {
    {'e', "exponential mean", limit_first_parameter, -largest_mean, largest_mean, largest_values},
    {'p', "poisson mean", limit_first_parameter, -INFINITY, 4293918720.0,
     "its counts would not fit 32 bits"},
    {'r', "erlang mean", limit_second_parameter, -largest_mean, largest_mean, largest_values},
    {'r', "erlang n*mean", limit_product_of_parameters, -largest_sum_mean, largest_sum_mean,
     largest_values},
};

const limit_table limit_table_gsl = {rows, sizeof rows / sizeof rows[0]};
