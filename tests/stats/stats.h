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
//   n  normal, mean a, deviation b         l  exp of a normal of mean a, deviation b
//   g  gamma with shape a and scale b      w  Weibull with scale a and shape b
//   a  beta with parameters a and b        c  chi-square with a degrees of freedom
//   t  Student's t with a degrees          h  Pareto with shape a, from its scale b up
//   P  failures before the a-th success, each of chance b
struct law {
  char letter;  // one of "uerpQGBnlgwacthP"
  double a;     // first parameter
  double b;     // second parameter; unused by e, p, G, c and t
};

// Returns whether l takes integer values only (p, Q, G, B, P).
bool law_is_discrete(law l);

// Sets lo and hi to the least and greatest value of l (infinite where unbounded).
void law_support(law l, double *lo, double *hi);

// Returns P(X <= x) for X of law l.
double law_cdf(law l, double x);

// Sets *mean and *variance to those of l (infinite where they do not exist).
void law_moments(law l, double *mean, double *variance);

// The sample mean and variance of values against those of their law.
struct moments {
  double mean, variance;              // of the sample
  double law_mean, law_variance;      // of the law
  double mean_error, variance_error;  // each difference over its tolerance: at most 1 passes
};

// Returns the moments of values against l, with tolerances the larger of 0.5%
// (of the mean's magnitude or, for a mean of 0, of the deviation; of the
// variance) and five standard errors of the sample's own estimates, for laws
// whose spread alone makes 0.5% unreachable at the sample's size.
moments fit_moments(law l, const std::vector<double> &values);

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
