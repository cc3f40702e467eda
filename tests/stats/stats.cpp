// stats.cpp - laws through GSL's cdf functions; chi-square p-values from
// gsl_cdf_chisq_Q. GSL has no Kolmogorov-Smirnov test: its distance is computed
// here, and its p-value from the limiting Kolmogorov distribution with Stephens'
// correction for finite samples, lambda = (sqrt(n) + 0.12 + 0.11 / sqrt(n)) * D
// (M. A. Stephens, JRSS B 32 (1970), as used in Numerical Recipes' ksone).
#include "stats.h"

#include <math.h>

#include <algorithm>

#include <gsl/gsl_cdf.h>
#include <gsl/gsl_math.h>
#include <gsl/gsl_randist.h>
#include <gsl/gsl_sf_gamma.h>

bool law_is_discrete(law l) {
  return l.letter == 'p' || l.letter == 'Q' || l.letter == 'G' || l.letter == 'B' ||
         l.letter == 'P';
}

void law_support(law l, double *lo, double *hi) {
  *lo = 0;
  *hi = INFINITY;
  if (l.letter == 'u' || l.letter == 'Q') {
    *lo = l.a;
    *hi = l.b;
  } else if (l.letter == 'B') {
    *hi = l.a;
  } else if (l.letter == 'n' || l.letter == 't') {
    *lo = -INFINITY;
  } else if (l.letter == 'a') {
    *hi = 1;
  } else if (l.letter == 'h') {
    *lo = l.b;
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
  case 'n':
    return gsl_cdf_gaussian_P(x - l.a, l.b);
  case 'l':
    return gsl_cdf_lognormal_P(x, l.a, l.b);
  case 'g':
    return gsl_cdf_gamma_P(x, l.a, l.b);
  case 'w':
    return gsl_cdf_weibull_P(x, l.a, l.b);
  case 'a':
    return gsl_cdf_beta_P(x, l.a, l.b);
  case 'c':
    return gsl_cdf_chisq_P(x, l.a);
  case 't':
    return gsl_cdf_tdist_P(x, l.a);
  case 'h':
    return gsl_cdf_pareto_P(x, l.a, l.b);
  case 'P': {
    // The sum of the mass function up to k, as GSL gives it.
    double sum = 0;
    for (unsigned j = 0; j <= (unsigned)k; j++)
      sum += gsl_ran_pascal_pdf(j, l.b, (unsigned)l.a);
    return std::min(sum, 1.0);
  }
  }
  return NAN;
}

void law_moments(law l, double *mean, double *variance) {
  const double a = l.a, b = l.b;
  switch (l.letter) {
  case 'n':
    *mean = a, *variance = b * b;
    return;
  case 'l':
    *mean = exp(a + b * b / 2), *variance = expm1(b * b) * exp(2 * a + b * b);
    return;
  case 'g':
    *mean = a * b, *variance = a * b * b;
    return;
  case 'w': {
    if (b > 1e6) {
      // Gamma(1 + 2 / b) - Gamma(1 + 1 / b)^2 cancels; its series is pi^2 / 6 / b^2.
      *mean = a * (1 - M_EULER / b), *variance = a * a * M_PI * M_PI / 6 / (b * b);
      return;
    }
    const double g1 = gsl_sf_gamma(1 + 1 / b), g2 = gsl_sf_gamma(1 + 2 / b);
    *mean = a * g1, *variance = a * a * (g2 - g1 * g1);
    return;
  }
  case 'a':
    *mean = a / (a + b), *variance = a / (a + b) * (b / (a + b)) / (a + b + 1);
    return;
  case 'c':
    *mean = a, *variance = 2 * a;
    return;
  case 't':
    *mean = a > 1 ? 0 : NAN, *variance = a > 2 ? a / (a - 2) : INFINITY;
    return;
  case 'h':
    *mean = a > 1 ? a * b / (a - 1) : INFINITY;
    *variance = a > 2 ? b * b * a / ((a - 1) * (a - 1) * (a - 2)) : INFINITY;
    return;
  case 'P':
    *mean = a * (1 - b) / b, *variance = a * (1 - b) / (b * b);
    return;
  }
  *mean = *variance = NAN;
}

moments fit_moments(law l, const std::vector<double> &values) {
  moments m = {};
  law_moments(l, &m.law_mean, &m.law_variance);
  // In long double, about the law's mean, so that a mean far from 0 loses nothing.
  const long double n = (long double)values.size(), centre = m.law_mean;
  long double s1 = 0, s2 = 0;
  for (double x : values) {
    s1 += x - centre;
    s2 += (x - centre) * (x - centre);
  }
  const long double mean_offset = s1 / n, variance = s2 / n - mean_offset * mean_offset;
  long double s4 = 0;
  for (double x : values) {
    const long double d = x - centre - mean_offset;
    s4 += d * d * d * d;
  }
  m.mean = (double)(centre + mean_offset);
  m.variance = (double)variance;
  const double mean_se = sqrt((double)(variance / n));
  const double variance_se = sqrt((double)((s4 / n - variance * variance) / n));
  const double sd = sqrt(m.law_variance);
  const double mean_tolerance =
      fmax(0.005 * (m.law_mean != 0 ? fabs(m.law_mean) : sd), 5 * mean_se);
  const double variance_tolerance = fmax(0.005 * m.law_variance, 5 * variance_se);
  m.mean_error = (double)fabsl(mean_offset) / mean_tolerance;
  m.variance_error = fabs(m.variance - m.law_variance) / variance_tolerance;
  return m;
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
    // A value stands for all that rounds to it, from halfway to the double below
    // to halfway to the one above: where the law is dense beside the grain of
    // doubles (a beta near 1 at small parameters) the values pile up on it.
    const double x = sorted[i];
    double above = x + (nextafter(x, INFINITY) - x) / 2, below = x - (x - nextafter(x, 0)) / 2;
    if (above == x)
      above = nextafter(x, INFINITY);
    if (below == x)
      below = nextafter(x, -INFINITY);
    d = std::max({d, (i + 1) / n - law_cdf(l, above), law_cdf(l, below) - i / n});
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
