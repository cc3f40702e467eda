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
         refused_by(program, backend, letter, a, b) ||
         (letter == 'u' && endpoints_refused(program, backend, a, b));
}
