// stats.h - goodness-of-fit checks for samples of the trace distributions: the
// exact law of each distribution letter through GSL's cumulative distribution
// functions, a chi-square test for the integer letters, a Kolmogorov-Smirnov test
// for the real ones, and a chi-square test of successive pairs for independence.
// Every check compares a p-value with one fixed significance level, stats_alpha,
// at one sample size, stats_sample_size; the tests of this module show that the
// pair rejects plainly wrong samplers and the trace suite that the programs pass.
#ifndef TESTS_STATS_H
#define TESTS_STATS_H

#include <stddef.h>

#include <vector>

// A check rejects its sample when its p-value is below this.
const double stats_alpha = 0.001;

// Values per sample: enough to reject a mean 10% off, a range off by one or a G
// rounded the other way with a p-value far below stats_alpha.
const size_t stats_sample_size = 20000;

// A law, named by a trace generator's distribution letter and two parameters:
//   u  flat on (a, b)                      e  exponential with mean a
//   r  gamma with shape a and scale b      p  Poisson with mean a (a > 0)
//   Q  every integer of a..b equally       G  0, 1, 2, ... with P(X >= j) = a^j (0 < a < 1)
//   B  successes in a trials (a whole) of probability b
struct law {
  char letter;  // one of "uerpQGB"
  double a;     // first parameter
  double b;     // second parameter; unused by e, p and G
};

// Returns whether l takes integer values only (p, Q, G, B).
bool law_is_discrete(law l);

// Sets lo and hi to the least and greatest value of l (infinite where unbounded).
void law_support(law l, double *lo, double *hi);

// Returns P(X <= x) for X of law l.
double law_cdf(law l, double x);

// The outcome of one check on one sample.
struct fit {
  const char *test;  // "chi-square", "KS" or "pairs chi-square"
  double statistic;  // the chi-square sum, or the KS distance D
  int df;            // degrees of freedom of a chi-square; 0 for KS
  double p;          // p-value; 0 when any value lies outside the support
  size_t outside;    // values outside the support of the law
};

// Tests that values are a sample of l: a chi-square test on bins of expected count
// 5 or more for a discrete l, a Kolmogorov-Smirnov test for a continuous one.
fit fit_marginal(law l, const std::vector<double> &values);

// Tests the successive non-overlapping pairs (values[0], values[1]), (values[2],
// values[3]) ... against pairs of two independent values of l: a chi-square test on
// the cells of a grid of bins, each cell of expected count 5 or more. Catches values
// that depend on their predecessor, such as a uniform used for two values.
fit fit_pairs(law l, const std::vector<double> &values);

// Returns P(K > lambda) for K of the limiting Kolmogorov distribution.
double kolmogorov_q(double lambda);

#endif  // TESTS_STATS_H
