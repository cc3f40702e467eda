// letter_limits.cpp - the rows both programs share and the refusal.
// G: a geometric value is at least k with chance p^k, and p^(2^31) >= 2^-64
// exactly when p >= 2^(-2^-25): from there on a value beyond the int range
// would come at least once in 2^64 values (and from p = 1 on there is no law).
// The bound is the largest double below 2^(-2^-25) =
// 0.99999997934260447619..., 0x1.ffffff4e8de82p-1, at which p^(2^31) is
// 5.4210103e-20, below 2^-64 = 5.4210109e-20; the double above it passes 2^-64.
// Q holds its values in a 32-bit int; u's values U * (b - a) + a stay finite
// when a, b and the width b - a are, and off the endpoints when the smallest
// and the largest U give values strictly inside them: uniform_value() never
// decreases as U grows, so no U between them can give an endpoint.
//
// The laws beyond the seven, where both programs draw alike:
// g: a gamma of shape a below 1 is one of shape a + 1 times U^(1 / a), and U's
// grain h (2^-32 in gsl-drawseq, 1 / (2^31 - 1) in korvel-drawseq) takes a share
// of about h / (2a) off its mean, at most 2^-32 / a: 0.023% at the smallest shape,
// 10^-6, and 2.3% at 10^-8. Above shape 1 both take Marsaglia and Tsang's d v,
// v = (1 + x / (3 sqrt(d)))^3, d = a - 1/3, for a normal x of at most 9.89 in
// gsl-drawseq (its ziggurat's tail from a uniform of 2^-32) and 6.13 in
// korvel-drawseq (its inversion); at a = 1 that is at most 85.1 times a, less
// above, and below shape 1 the value is at most that of shape a + 1, so a value
// lies below 128 * scale * max(shape, 1).
// a: both form the log of a gamma, log(U) / a for a shape below 1 with log(U) of
// at least -22.19: finite from a = 1.3e-307 on; the bound, 10^-306, leaves room.
// The rounding of doubles: a value whose spread is a share s of its size keeps
// it while s is well above the grain 2^-52, and loses all of it below 2^-53 (at
// gamma shape 10^300 every value of both programs is the same double). Rounding
// adds a variance of at most (2^-52)^2 / 12 of the value's square, against the
// law's s^2: at s = 2^-45 that is 2^-14 / 12 of it, 0.0005%. So: n's and l's
// |a| / b at most 2^45; w's and h's shapes at most 2^45 (their values' logs
// spread by about 1 / shape); gamma and chi-square shapes, and beta's a + b, at
// most 2^90 (a relative spread of 1 / sqrt(shape)).
// P: X >= m with m = 2^31 has the Chernoff bound min over t of E[e^(tX)] e^(-tm),
// with E[e^(tX)] = (p / (1 - q e^t))^n, q = 1 - p; its least, at q e^t =
// m / (n + m) where m lies above the mean n q / p, is
//   (p (n + m) / n)^n (q (n + m) / m)^m.
#include "letter_limits.h"

#include <float.h>
#include <math.h>
#include <stdio.h>

#include "uniform_value.h"

static const double geometric_p_limit = 0x1.ffffff4e8de82p-1;

double limit_first_parameter(double a, [[maybe_unused]] double b) { return a; }

double limit_second_parameter([[maybe_unused]] double a, double b) { return b; }

double limit_product_of_parameters(double a, double b) { return a * b; }

static double uniform_width(double a, double b) { return b - a; }

double limit_equilikely_count(double a, double b) { return b - a + 1; }

const char limit_equilikely_reason[] = "its values would not come equally often, within 1%";

static const char int_values[] = "its values would not fit 32 bits";

static const limit_row shared_rows[] = {
    {'u', "uniform a", limit_first_parameter, -INFINITY, INFINITY, ""},
    {'u', "uniform b", limit_second_parameter, -INFINITY, INFINITY, ""},
    {'u', "uniform width b-a", uniform_width, -INFINITY, INFINITY, ""},
    {'Q', "equilikely a", limit_first_parameter, -2147483648.0, 2147483647.0, int_values},
    {'Q', "equilikely b", limit_second_parameter, -2147483648.0, 2147483647.0, int_values},
    {'G', "geometric p", limit_first_parameter, -INFINITY, geometric_p_limit,
     "a value above 2147483647 would have a chance of 2^-64 or more"},
};

const limit_table limit_table_shared = {shared_rows, sizeof shared_rows / sizeof shared_rows[0],
                                        NAN, NAN};

const double limit_half_max = DBL_MAX / 2;
const double limit_largest_log = 709.0;

double limit_pascal_tail_bits(double a, double b) {
  const double m = 2147483648.0;
  const double log_q = log1p(-b);
  if (m * b <= a * (1.0 - b))
    return 0.0;
  const double log_bound = a * (log(b) + log1p(m / a)) + m * (log_q + log1p(a / m));
  return log_bound < 0 ? -log_bound / log(2.0) : 0.0;
}

const double limit_largest_spread_shape = 0x1p90;
const double limit_largest_spread_ratio = 0x1p45;
const char limit_spread_reason[] = "its spread would be lost to the rounding of doubles";

double limit_location_over_spread(double a, double b) { return fabs(a) / b; }

static double beta_sum(double a, double b) { return a + b; }

// Returns scale * max(shape, 1), which bounds a gamma value by 128 times itself.
static double gamma_scale_measure(double a, double b) { return b * fmax(a, 1.0); }

static const char gamma_largest_values[] = "its largest values would not be finite";
static const char beta_logs[] = "the logs of its gammas would not be finite";

// Rows of the laws beyond the seven that both programs share; the tables of
// limit_table_shared are read in turn, so these follow the seven's.
static const limit_row further_shared_rows[] = {
    {'g', "gamma shape", limit_first_parameter, 1e-6, INFINITY,
     "smaller shapes would lose up to 2^-32/shape of their mean to the grain of the uniforms"},
    {'g', "gamma scale", limit_second_parameter, -INFINITY, INFINITY, ""},
    {'g', "gamma scale*max(shape,1)", gamma_scale_measure, -INFINITY,
     limit_largest_finite_factor(128.0), gamma_largest_values},
    {'g', "gamma shape", limit_first_parameter, -INFINITY, limit_largest_spread_shape,
     limit_spread_reason},
    {'a', "beta alpha", limit_first_parameter, 1e-306, INFINITY, beta_logs},
    {'a', "beta beta", limit_second_parameter, 1e-306, INFINITY, beta_logs},
    {'a', "beta alpha+beta", beta_sum, -INFINITY, limit_largest_spread_shape, limit_spread_reason},
};

static const limit_table further_shared = {
    further_shared_rows, sizeof further_shared_rows / sizeof further_shared_rows[0], NAN, NAN};

double limit_largest_finite_factor(double x) {
  double m = DBL_MAX / x;
  while (!isfinite(m * x))
    m = nextafter(m, 0.0);
  while (isfinite(nextafter(m, INFINITY) * x))
    m = nextafter(m, INFINITY);
  return m;
}

// Returns 1 after writing the refusal of the first row of table for letter
// that a and b do not pass, 0 when they pass all.
static int refused_by(const char *program, const limit_table *table, char letter, double a,
                      double b) {
  for (size_t i = 0; i < table->count; i++) {
    const limit_row &row = table->rows[i];
    if (row.letter != letter)
      continue;
    const double x = row.measure(a, b);
    if (x > row.highest)
      fprintf(stderr, "%s: %s %.17g is above %.17g: %s\n", program, row.name, x, row.highest,
              row.reason);
    else if (x < row.lowest)
      fprintf(stderr, "%s: %s %.17g is below %.17g: %s\n", program, row.name, x, row.lowest,
              row.reason);
    else if (!isfinite(x))
      fprintf(stderr, "%s: %s %.17g is not finite: nothing can be drawn from it\n", program,
              row.name, x);
    else
      continue;
    return 1;
  }
  return 0;
}

static const char endpoint_reason[] = "values would fall on a non-inclusive endpoint";

// Returns 1 after writing the refusal of u's a or b when the extreme uniforms
// of table land on them, 0 when both stay inside.
static int endpoints_refused(const char *program, const limit_table *table, double a, double b) {
  const double width = b - a;
  const double lowest = uniform_value(table->uniform_lowest, a, width);
  const double highest = uniform_value(table->uniform_highest, a, width);
  if (!(a < lowest))
    fprintf(stderr, "%s: uniform a %.17g is not below the lowest value drawn %.17g: %s\n", program,
            a, lowest, endpoint_reason);
  else if (!(highest < b))
    fprintf(stderr, "%s: uniform b %.17g is not above the highest value drawn %.17g: %s\n", program,
            b, highest, endpoint_reason);
  else
    return 0;
  return 1;
}

int limit_parameters_refused(const char *program, const limit_table *backend, char letter, double a,
                             double b) {
  return refused_by(program, &limit_table_shared, letter, a, b) ||
         refused_by(program, &further_shared, letter, a, b) ||
         refused_by(program, backend, letter, a, b) ||
         (letter == 'u' && endpoints_refused(program, backend, a, b));
}
