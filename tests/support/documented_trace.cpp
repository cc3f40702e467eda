// documented_trace.cpp - the formulas of the two backends as their documentation
// gives them, step for step and in the same floating-point order, on generators
// independent of the programs' code.
#include "documented_trace.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include <random>

#include <gsl/gsl_cdf.h>
#include <gsl/gsl_randist.h>
#include <gsl/gsl_rng.h>

// One gsl-drawseq value: u, Q and G are formulas on one gsl_rng_uniform_pos; the
// others come from GSL's variate routines.
static double gsl_value(gsl_rng *rng, char letter, double first, double second) {
  switch (letter) {
  case 'u':
    return gsl_rng_uniform_pos(rng) * (second - first) + first;
  case 'e':
    return gsl_ran_exponential(rng, first);
  case 'r':
    return gsl_ran_gamma(rng, first, second);
  case 'Q': {
    int32_t lo = (int32_t)first, hi = (int32_t)second;
    double n = (double)((int64_t)hi - lo + 1);  // up to 2^32 numbers
    return (int32_t)(floor(gsl_rng_uniform_pos(rng) * n) + lo);
  }
  case 'G': {
    double top = log(1 - gsl_rng_uniform_pos(rng));
    return (int32_t)floor(top / log(first));
  }
  case 'B':
    return (int32_t)gsl_ran_binomial(rng, second, (unsigned)first);
  case 'n':
    return first + gsl_ran_gaussian(rng, second);
  case 'l':
    return gsl_ran_lognormal(rng, first, second);
  case 'g':
    return gsl_ran_gamma(rng, first, second);
  case 'w':
    return gsl_ran_weibull(rng, first, second);
  case 'a':
    return gsl_ran_beta(rng, first, second);
  case 'c':
    return gsl_ran_chisq(rng, first);
  case 't':
    return gsl_ran_tdist(rng, first);
  case 'h':
    return gsl_ran_pareto(rng, first, second);
  case 'P':
    return (int32_t)gsl_ran_pascal(rng, second, (unsigned)first);
  case 'p':
    return first > 0 ? gsl_ran_poisson(rng, first) : 0.0;
  }
  return NAN;
}

// The stream generator's uniform: its next state over the modulus, never 0 or 1.
static double lehmer_uniform(std::minstd_rand &lehmer) { return lehmer() / 2147483647.0; }

// The exponential with mean m: the negated mean times log(1 - U).
static double lehmer_exponential(std::minstd_rand &lehmer, double m) {
  double negated = -m;
  return negated * log(1.0 - lehmer_uniform(lehmer));
}

// The standard normal of korvel-drawseq: the normal quantile of one uniform,
// here GSL's (the program's own approximation agrees to about 1e-15).
static double lehmer_normal(std::minstd_rand &lehmer) {
  return gsl_cdf_ugaussian_Pinv(lehmer_uniform(lehmer));
}

// Marsaglia and Tsang's method for a gamma of shape a >= 1 and scale 1, as
// korvel-drawseq documents it: d = a - 1/3, c = 1 / sqrt(9 d), a normal x, and
// where 1 + c x > 0 a uniform u; d v, v = (1 + c x)^3, is taken when
// u < 1 - 0.0331 x^4 or log u < x^2 / 2 + d (1 - v + log v), else again.
static double lehmer_gamma_trials(std::minstd_rand &lehmer, double a) {
  const double d = a - 1.0 / 3.0, c = 1 / sqrt(9 * d);
  for (;;) {
    const double x = lehmer_normal(lehmer);
    if (1 + c * x <= 0)
      continue;
    const double v = (1 + c * x) * (1 + c * x) * (1 + c * x);
    const double u = lehmer_uniform(lehmer);
    if (u < 1 - 0.0331 * x * x * x * x || log(u) < x * x / 2 + d * (1 - v + log(v)))
      return d * v;
  }
}

// A gamma of shape a and scale 1; below shape 1 one of shape a + 1 times
// U^(1 / a), that U drawn after the accepted trial.
static double lehmer_gamma(std::minstd_rand &lehmer, double a) {
  if (a >= 1)
    return lehmer_gamma_trials(lehmer, a);
  const double g = lehmer_gamma_trials(lehmer, a + 1);
  return g * pow(lehmer_uniform(lehmer), 1 / a);
}

// The log of lehmer_gamma(), formed from the logs of its factors, finite where
// the gamma is too small for a double.
static double lehmer_log_gamma(std::minstd_rand &lehmer, double a) {
  if (a >= 1)
    return log(lehmer_gamma_trials(lehmer, a));
  const double log_g = log(lehmer_gamma_trials(lehmer, a + 1));
  return log_g + log(lehmer_uniform(lehmer)) / a;
}

// The sum of k squared standard normals.
static double lehmer_chisquare(std::minstd_rand &lehmer, int64_t k) {
  double sum = 0;
  for (int64_t i = 0; i < k; i++) {
    const double z = lehmer_normal(lehmer);
    sum = z * z + sum;
  }
  return sum;
}

// One korvel-drawseq value. Counts are truncated toward zero to 64 bits; integer
// letters keep the low 32 bits of their 64-bit result.
static double korvel_value(std::minstd_rand &lehmer, char letter, double first, double second) {
  switch (letter) {
  case 'u': {
    double d = second - first;
    return lehmer_uniform(lehmer) * d + first;
  }
  case 'e':
    return lehmer_exponential(lehmer, first);
  case 'p': {
    // Unit exponential gaps counted while their sum stays below the mean; a mean
    // of 0 is 0, drawn without a gap.
    if (first == 0)
      return 0;
    double t = 0;
    int64_t x = 0;
    while (first > t) {
      t = lehmer_exponential(lehmer, 1.0) + t;
      x++;
    }
    return (double)(x - 1);
  }
  case 'r': {
    double sum = 0;
    for (int64_t i = 0; i < (int64_t)first; i++)
      sum = lehmer_exponential(lehmer, second) + sum;
    return sum;
  }
  case 'Q': {
    int64_t a = (int64_t)first, b = (int64_t)second;
    double k = (double)(b - a + 1);
    return (int32_t)(uint32_t)(a + (int64_t)(lehmer_uniform(lehmer) * k));
  }
  case 'G': {
    double top = log(1.0 - lehmer_uniform(lehmer));
    return (int32_t)(uint32_t)(int64_t)(top / log(first));
  }
  case 'B': {
    int64_t count = 0;
    for (int64_t i = 0; i < (int64_t)first; i++)
      count += 1.0 - second > lehmer_uniform(lehmer) ? 0 : 1;
    return (int32_t)(uint32_t)count;
  }
  case 'n':
    return first + second * lehmer_normal(lehmer);
  case 'l':
    return exp(first + second * lehmer_normal(lehmer));
  case 'g':
    return second * lehmer_gamma(lehmer, first);
  case 'w':
    return first * pow(-log1p(-lehmer_uniform(lehmer)), 1 / second);
  case 'a': {
    const double log_x = lehmer_log_gamma(lehmer, first);
    return 1 / (1 + exp(lehmer_log_gamma(lehmer, second) - log_x));
  }
  case 'c':
    return lehmer_chisquare(lehmer, (int64_t)first);
  case 't': {
    const double z = lehmer_normal(lehmer);
    return z / sqrt(lehmer_chisquare(lehmer, (int64_t)first) / first);
  }
  case 'h':
    return second * pow(lehmer_uniform(lehmer), -1 / first);
  case 'P': {
    // n geometric counts of failures, each going on with chance 1 - p.
    int64_t count = 0;
    for (int64_t i = 0; i < (int64_t)first; i++)
      count += (int64_t)(log(1.0 - lehmer_uniform(lehmer)) / log1p(-second));
    return (int32_t)(uint32_t)count;
  }
  }
  return NAN;
}

std::vector<double> documented_trace(backend which, char letter, double first, double second,
                                     uint64_t seed, size_t count) {
  std::vector<double> values(count);
  if (which == backend_gsl) {
    gsl_rng *rng = gsl_rng_alloc(gsl_rng_taus2);
    gsl_rng_set(rng, seed);
    for (double &x : values)
      x = gsl_value(rng, letter, first, second);
    gsl_rng_free(rng);
  } else {
    std::minstd_rand lehmer((std::minstd_rand::result_type)seed);
    for (double &x : values)
      x = korvel_value(lehmer, letter, first, second);
  }
  return values;
}

double documented_tolerance(backend which, char letter) {
  return which == backend_korvel && strchr("nlgact", letter) ? 1e-12 : 0.0;
}

bool documented_agrees(backend which, char letter, double x, double documented) {
  if (x == documented)
    return true;
  const double tolerance = documented_tolerance(which, letter);
  return fabs(x - documented) <= tolerance * fmax(fabs(documented), DBL_MIN);
}
