// stats.cpp - laws through GSL's cdf functions; chi-square p-values from
// gsl_cdf_chisq_Q. GSL has no Kolmogorov-Smirnov test: its distance is computed
// here, and its p-value from the limiting Kolmogorov distribution with Stephens'
// correction for finite samples, lambda = (sqrt(n) + 0.12 + 0.11 / sqrt(n)) * D
// (M. A. Stephens, JRSS B 32 (1970), as used in Numerical Recipes' ksone).
#include "stats.h"

#include <math.h>

#include <algorithm>

#include <gsl/gsl_cdf.h>

bool law_is_discrete(law l) {
  return l.letter == 'p' || l.letter == 'Q' || l.letter == 'G' || l.letter == 'B';
}

void law_support(law l, double *lo, double *hi) {
  *lo = 0;
  *hi = INFINITY;
  if (l.letter == 'u' || l.letter == 'Q') {
    *lo = l.a;
    *hi = l.b;
  } else if (l.letter == 'B') {
    *hi = l.a;
  }
}

double law_cdf(law l, double x) {
  double lo, hi;
  law_support(l, &lo, &hi);
  if (x < lo)
    return 0;
  if (x >= hi)
    return 1;
  double k = floor(x);
  switch (l.letter) {
  case 'u':
    return gsl_cdf_flat_P(x, l.a, l.b);
  case 'e':
    return gsl_cdf_exponential_P(x, l.a);
  case 'r':
    return gsl_cdf_gamma_P(x, l.a, l.b);
  case 'p':
    return gsl_cdf_poisson_P((unsigned)k, l.a);
  case 'Q':
    return (k - l.a + 1) / (l.b - l.a + 1);
  case 'G':
    // GSL's geometric counts trials up to the first success, 1, 2, ...: X + 1
    // with success probability 1 - a.
    return gsl_cdf_geometric_P((unsigned)k + 1, 1 - l.a);
  case 'B':
    return gsl_cdf_binomial_P((unsigned)k, l.b, (unsigned)l.a);
  }
  return NAN;
}

// Returns whether x is a value that l can take.
static bool in_support(law l, double x) {
  double lo, hi;
  law_support(l, &lo, &hi);
  return x >= lo && x <= hi && (!law_is_discrete(l) || x == floor(x));
}

// Bins of consecutive integers over the support of a discrete l, each of
// probability min_p or more: upper[j] is the greatest value of bin j and prob[j]
// its probability. The last bin reaches to the top of the support.
static void pool_bins(law l, double min_p, std::vector<double> &upper, std::vector<double> &prob) {
  double lo, hi;
  law_support(l, &lo, &hi);
  double below = 0;  // P(X <= upper.back())
  for (double k = lo;; k++) {
    double cdf = law_cdf(l, k);
    if (k >= hi || 1 - cdf < min_p) {
      // What is left cannot make a bin of its own beyond k.
      if (1 - below < min_p && !upper.empty()) {
        prob.back() += 1 - below;
        upper.back() = hi;
      } else {
        upper.push_back(hi);
        prob.push_back(1 - below);
      }
      return;
    }
    if (cdf - below >= min_p) {
      upper.push_back(k);
      prob.push_back(cdf - below);
      below = cdf;
    }
  }
}

// Returns the index of the bin of pool_bins that holds x.
static size_t bin_of(const std::vector<double> &upper, double x) {
  return std::lower_bound(upper.begin(), upper.end(), x) - upper.begin();
}

// Fills in the chi-square sum of observed against expected counts and its p-value.
static void chi_square(fit &f, const std::vector<double> &observed,
                       const std::vector<double> &expected) {
  f.statistic = 0;
  for (size_t j = 0; j < observed.size(); j++)
    f.statistic += (observed[j] - expected[j]) * (observed[j] - expected[j]) / expected[j];
  f.df = (int)observed.size() - 1;
  f.p = f.outside ? 0 : f.df ? gsl_cdf_chisq_Q(f.statistic, f.df) : 1;
}

fit fit_marginal(law l, const std::vector<double> &values) {
  fit f = {law_is_discrete(l) ? "chi-square" : "KS", 0, 0, 1, 0};
  const double n = (double)values.size();
  if (law_is_discrete(l)) {
    std::vector<double> upper, prob;
    pool_bins(l, 5 / n, upper, prob);
    std::vector<double> observed(upper.size()), expected(upper.size());
    for (double x : values) {
      if (!in_support(l, x))
        f.outside++;
      else
        observed[bin_of(upper, x)]++;
    }
    for (size_t j = 0; j < prob.size(); j++)
      expected[j] = n * prob[j];
    chi_square(f, observed, expected);
    return f;
  }

  std::vector<double> sorted(values);
  std::sort(sorted.begin(), sorted.end());
  double d = 0;
  for (size_t i = 0; i < sorted.size(); i++) {
    if (!in_support(l, sorted[i]))
      f.outside++;
    double cdf = law_cdf(l, sorted[i]);
    d = std::max({d, (i + 1) / n - cdf, cdf - i / n});
  }
  f.statistic = d;
  const double root = sqrt(n);
  f.p = f.outside ? 0 : kolmogorov_q((root + 0.12 + 0.11 / root) * d);
  return f;
}

// Returns the bin of x among the bins of fit_pairs: the pooled integers upper for
// a discrete l, else one of bins intervals of equal probability.
static size_t pair_bin(law l, const std::vector<double> &upper, size_t bins, double x) {
  if (law_is_discrete(l))
    return std::min(bin_of(upper, x), bins - 1);
  return std::min((size_t)(law_cdf(l, x) * bins), bins - 1);
}

fit fit_pairs(law l, const std::vector<double> &values) {
  fit f = {"pairs chi-square", 0, 0, 1, 0};
  const size_t pairs = values.size() / 2;
  // Bins of equal probability for a continuous law, pooled integers for a discrete.
  std::vector<double> upper, prob;
  if (law_is_discrete(l)) {
    pool_bins(l, sqrt(5.0 / pairs), upper, prob);
  } else {
    prob.assign(10, 0.1);
  }
  const size_t bins = prob.size();
  std::vector<double> observed(bins * bins), expected(bins * bins);
  for (size_t i = 0; i < pairs; i++) {
    double x = values[2 * i], y = values[2 * i + 1];
    f.outside += !in_support(l, x) + !in_support(l, y);
    observed[pair_bin(l, upper, bins, x) * bins + pair_bin(l, upper, bins, y)]++;
  }
  for (size_t j = 0; j < bins; j++)
    for (size_t k = 0; k < bins; k++)
      expected[j * bins + k] = pairs * prob[j] * prob[k];
  chi_square(f, observed, expected);
  return f;
}

double kolmogorov_q(double lambda) {
  // The alternating series 2 sum (-1)^(j-1) exp(-2 j^2 lambda^2) converges slowly
  // for small lambda, where the tail is 1 to double precision anyway.
  if (lambda < 0.2)
    return 1;
  double sum = 0;
  for (int j = 1; j <= 100; j++) {
    double term = 2 * exp(-2.0 * j * j * lambda * lambda);
    sum += j % 2 ? term : -term;
    if (term < 1e-17)
      break;
  }
  return std::clamp(sum, 0.0, 1.0);
}
