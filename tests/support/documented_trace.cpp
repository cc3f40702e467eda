// documented_trace.cpp - the formulas of the two backends as their documentation
// gives them, step for step and in the same floating-point order, on generators
// independent of the programs' code.
#include "documented_trace.h"

#include <math.h>

#include <random>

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
  case 'p':
    return gsl_ran_poisson(rng, first);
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
    // Unit exponential gaps counted while their sum stays below the mean.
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
