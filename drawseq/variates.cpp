// variates.cpp - variates by inversion and by counting: exponential as
// -m log(1 - U), Erlang and binomial as sums of n exponentials or Bernoulli
// trials, Poisson as the count of unit exponential gaps below the mean. The
// methods fix how many uniforms each value consumes; faster ones would change
// every trace.
#include "variates.h"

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
