// variates.cpp - variates by inversion and by counting: exponential as
// -m log(1 - U), Erlang and binomial as sums of n exponentials or Bernoulli
// trials, Poisson as the count of unit exponential gaps below the mean; the
// normal by inversion and the laws built on it, Weibull and Pareto by inversion,
// the negative binomial as a sum of geometric counts; gamma and beta by
// rejection. The methods fix how many uniforms each value consumes; faster ones
// would change every trace.
#include "variates.h"

#include <limits.h>
#include <math.h>
#include <stdint.h>

#include "rngs.h"
#include "saturate.h"
#include "uniform_value.h"

double draw_uniform(double a, double b) {
  const double d = b - a;
  return uniform_value(rngs_next(), a, d);
}

double draw_exponential(double m) {
  const double negated_mean = -m;
  return negated_mean * log(1.0 - rngs_next());
}

double draw_erlang(long n, double b) {
  double sum = 0.0;
  for (long i = 0; i < n; i++)
    sum = draw_exponential(b) + sum;
  return sum;
}

long draw_poisson(double m) {
  if (!(m > 0))
    return 0;
  double t = 0.0;
  long x = 0;
  while (m > t) {
    t += draw_exponential(1.0);
    x++;
  }
  return x - 1;
}

long draw_equilikely(long a, long b) {
  // k = b - a + 1 runs from -(2^64 - 2) to 2^64, wider than a long, so its
  // magnitude is formed modulo 2^64 (0 standing for 2^64). The result lies between
  // a and b + 1 and so fits a long: forming it modulo 2^64 gives it exactly.
  double k;
  if (a <= b) {
    uint64_t span = (uint64_t)b - (uint64_t)a + 1;
    k = span ? (double)span : 18446744073709551616.0;
  } else {
    k = -(double)((uint64_t)a - (uint64_t)b - 1);
  }
  const double offset = rngs_next() * k;
  const uint64_t step = offset >= 0 ? (uint64_t)offset : -(uint64_t)-offset;
  return (long)((uint64_t)a + step);
}

long draw_geometric(double p) {
  const double top = log(1.0 - rngs_next());
  return saturate_int64(top / log(p));
}

long draw_bernoulli(double p) { return 1.0 - p > rngs_next() ? 0 : 1; }

long draw_binomial(long n, double p) {
  long count = 0;
  for (long i = 0; i < n; i++)
    count += draw_bernoulli(p);
  return count;
}

// Returns c[0] + c[1] x + ... + c[7] x^7, by Horner's rule.
static double polynomial7(const double c[8], double x) {
  double sum = c[7];
  for (int i = 6; i >= 0; i--)
    sum = sum * x + c[i];
  return sum;
}

// Returns the standard normal quantile of u, for u from 1/2147483647 to
// 2147483646/2147483647. Wichura's algorithm AS 241 (PPND16, Applied Statistics
// 37, 1988): a ratio of two polynomials of degree 7 in (0.180625 - q^2) for
// |q| = |u - 0.5| <= 0.425, otherwise in r - 1.6, r = sqrt(-log(min(u, 1 - u))),
// each with a relative error of about 1e-16. From u = 1/2147483647 r stays below
// sqrt(log 2147483647) = 4.64, within the piece for r <= 5, so the method's third
// piece, for the far tail, is never needed. 1 - u is exact for u above 0.5.
static double normal_quantile(double u) {
  static const double central_top[8] = {
      3.387132872796366608,  133.14166789178437745, 1971.5909503065514427, 13731.693765509461125,
      45921.953931549871457, 67265.770927008700853, 33430.575583588128105, 2509.0809287301226727};
  static const double central_bottom[8] = {1.0,
                                           42.313330701600911252,
                                           687.1870074920579083,
                                           5394.1960214247511077,
                                           21213.794301586595867,
                                           39307.89580009271061,
                                           28729.085735721942674,
                                           5226.495278852545925};
  static const double tail_top[8] = {1.42343711074968357734,   4.6303378461565452959,
                                     5.7694972214606914055,    3.64784832476320460504,
                                     1.27045825245236838258,   0.24178072517745061177,
                                     0.0227238449892691845833, 7.7454501427834140764e-4};
  static const double tail_bottom[8] = {1.0,
                                        2.05319162663775882187,
                                        1.6763848301838038494,
                                        0.68976733498510000455,
                                        0.14810397642748007459,
                                        0.0151986665636164571966,
                                        5.475938084995344946e-4,
                                        1.05075007164441684324e-9};
  const double q = u - 0.5;
  if (fabs(q) <= 0.425) {
    const double r = 0.180625 - q * q;
    return q * polynomial7(central_top, r) / polynomial7(central_bottom, r);
  }
  const double r = sqrt(-log(q < 0.0 ? u : 1.0 - u)) - 1.6;
  const double z = polynomial7(tail_top, r) / polynomial7(tail_bottom, r);
  return q < 0.0 ? -z : z;
}

double draw_normal(double mean, double sd) { return mean + sd * normal_quantile(rngs_next()); }

double draw_lognormal(double mean_log, double sd_log) { return exp(draw_normal(mean_log, sd_log)); }

// The accepted trial of Marsaglia and Tsang's method ("A simple method for
// generating gamma variables", ACM TOMS 26, 2000) for a shape of at least 1: the
// gamma variate is d (1 + t)^3.
struct gamma_trial {
  double d;  // the shape less 1/3
  double t;  // c x for the accepted normal x, c = 1 / sqrt(9 d); above -1
};

// Runs Marsaglia and Tsang's trials for shape a >= 1 until one is accepted. A
// trial draws a normal x by inversion (one uniform) and, when 1 + c x > 0, a
// uniform u (a second): it is accepted when u < 1 - 0.0331 x^4 or when
// log u < x^2 / 2 + d (1 - v + log v), v = (1 + c x)^3. A trial is rejected with
// a chance of 0.0484 at a = 1, 0.0030 at a = 10, falling as a grows (measured on
// 4e6 values), so a value takes 2.094 uniforms on average at a = 1, 2.006 at
// a = 10, tending to 2, and more than 2k uniforms with a chance below 0.0484^k
// (more than 30 below 2^-64).
static gamma_trial gamma_accepted(double a) {
  const double d = a - 1.0 / 3.0;
  const double c = 1.0 / sqrt(9.0 * d);
  for (;;) {
    const double x = normal_quantile(rngs_next());
    const double t = c * x;
    if (t <= -1.0)
      continue;
    const double u = rngs_next();
    const double x2 = x * x;
    if (u < 1.0 - 0.0331 * x2 * x2)
      return {d, t};
    // The second test with d c^2 = 1/9: x^2 / 2 + d (1 - v + log v) is
    // d (3 (log1p(t) - t) + 1.5 t^2 - t^3). Its terms cancel to about -0.75 d t^4;
    // written so, they lose about 1e-16 sqrt(d) |x| to rounding, not 1e-16 d.
    if (log(u) < d * (3.0 * (log1p(t) - t) + t * t * (1.5 - t)))
      return {d, t};
  }
}

// Below shape 1 a gamma of shape a is one of shape a + 1 times U^(1 / a), that
// uniform drawn after the accepted trial.
double draw_gamma(double shape, double scale) {
  const gamma_trial trial = gamma_accepted(shape < 1.0 ? shape + 1.0 : shape);
  const double v = (1.0 + trial.t) * (1.0 + trial.t) * (1.0 + trial.t);
  double g = trial.d * v;
  if (shape < 1.0)
    g *= pow(rngs_next(), 1.0 / shape);
  return scale * g;
}

double draw_weibull(double scale, double shape) {
  return scale * pow(-log1p(-rngs_next()), 1.0 / shape);
}

// Returns the log of a gamma variate of that shape and scale 1, drawn as
// draw_gamma() draws it: finite for a shape above 1.2e-307, where log(U) / shape
// stays above -DBL_MAX (log U is at least -21.49), though the gamma itself is 0
// for most such values.
static double log_gamma_variate(double shape) {
  const gamma_trial trial = gamma_accepted(shape < 1.0 ? shape + 1.0 : shape);
  double log_g = log(trial.d) + 3.0 * log1p(trial.t);
  if (shape < 1.0)
    log_g += log(rngs_next()) / shape;
  return log_g;
}

// X / (X + Y) is 1 / (1 + Y / X), and Y / X is exp(log Y - log X): never 0/0, and
// in [0, 1] for any difference of the logs.
double draw_beta(double a, double b) {
  const double log_x = log_gamma_variate(a);
  const double log_y = log_gamma_variate(b);
  return 1.0 / (1.0 + exp(log_y - log_x));
}

double draw_chisquare(long k) {
  double sum = 0.0;
  for (long i = 0; i < k; i++) {
    const double z = normal_quantile(rngs_next());
    sum = z * z + sum;
  }
  return sum;
}

double draw_student(long k) {
  const double z = normal_quantile(rngs_next());
  return z / sqrt(draw_chisquare(k) / (double)k);
}

double draw_pareto(double shape, double scale) { return scale * pow(rngs_next(), -1.0 / shape); }

// Each count has the chance of going on 1 - p, whose log log1p(-p) keeps a p
// below 1e-16 from rounding 1 - p to 1.
long draw_pascal(long n, double p) {
  const double log_q = log1p(-p);
  long count = 0;
  for (long i = 0; i < n; i++) {
    const long failures = saturate_int64(log(1.0 - rngs_next()) / log_q);
    if (__builtin_add_overflow(count, failures, &count))
      count = failures > 0 ? LONG_MAX : LONG_MIN;
  }
  return count;
}
