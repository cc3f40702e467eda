// variates_test.cpp - how many uniforms each draw_*() routine consumes, found by
// locating the next uniform in std::minstd_rand's sequence (same modulus and
// multiplier as rngs), and the routines' edge values; the normal against GSL's
// quantile, the inversion and sum routines against their formulas on
// std::minstd_rand's uniforms, gamma and beta against their laws' moments and
// GSL's distribution functions.
#include <limits.h>
#include <math.h>
#include <stdint.h>

#include <algorithm>
#include <random>
#include <vector>

#include <gsl/gsl_cdf.h>
#include <gtest/gtest.h>

#include "rngs.h"
#include "variates.h"

// Checks the variate routines through the one generator state they all share, so each case reseeds
// it before drawing and every outcome is repeatable. A consumption check has a strict order:
// reseed, call the routine once, then ask uniforms_drawn() where the stream stands. The later
// tests look at returned values instead: exact edge results, bounds, agreement between two
// routines fed the same uniforms, and one loose frequency.
static const int64_t seed = 1;

// Returns how many uniforms have been drawn since rngs_seed_streams(seed): the
// position of the next one in the oracle's sequence, less one.
static long uniforms_drawn() {
  // Scaling by the modulus and rounding recovers the integer behind the uniform. With seed 1 an
  // untouched stream gives 48271, the oracle's first output, hence 0; after one draw it gives
  // 182605794, the second, hence 1. This call itself takes a uniform, so a second call would count
  // one more.
  long long next = llround(rngs_next() * 2147483647.0);
  std::minstd_rand oracle(seed);
  for (long drawn = 0; drawn < 1000000; drawn++)
    if ((long long)oracle() == next)
      return drawn;
  // No expected count is negative, so a state not found in the first million outputs fails the
  // comparison.
  return -1;
}

// Each row calls one routine once on a freshly seeded stream 0.
struct consumption {
  const char *call;
  // One pointer type serves every routine, so integer results are cast to double; only the
  // stream's position matters here, not the value.
  double (*draw)();
  long uniforms;
};

TEST(Variates, EachRoutineConsumesItsStatedNumberOfUniforms) {
  const consumption rows[] = {
      {"draw_uniform(2, 3)", [] { return draw_uniform(2, 3); }, 1},
      {"draw_exponential(4.5)", [] { return draw_exponential(4.5); }, 1},
      {"draw_exponential(0)", [] { return draw_exponential(0); }, 1},
      {"draw_erlang(5, 2)", [] { return draw_erlang(5, 2); }, 5},
      {"draw_erlang(0, 2)", [] { return draw_erlang(0, 2); }, 0},
      {"draw_erlang(-3, 2)", [] { return draw_erlang(-3, 2); }, 0},
      {"draw_poisson(0)", [] { return (double)draw_poisson(0); }, 0},
      {"draw_poisson(-2)", [] { return (double)draw_poisson(-2); }, 0},
      {"draw_poisson(NAN)", [] { return (double)draw_poisson(NAN); }, 0},
      {"draw_equilikely(4, 4)", [] { return (double)draw_equilikely(4, 4); }, 1},
      {"draw_equilikely(-3, 3)", [] { return (double)draw_equilikely(-3, 3); }, 1},
      {"draw_geometric(0.5)", [] { return (double)draw_geometric(0.5); }, 1},
      {"draw_geometric(1)", [] { return (double)draw_geometric(1); }, 1},
      {"draw_bernoulli(0.3)", [] { return (double)draw_bernoulli(0.3); }, 1},
      {"draw_binomial(7, 0.5)", [] { return (double)draw_binomial(7, 0.5); }, 7},
      {"draw_binomial(0, 0.5)", [] { return (double)draw_binomial(0, 0.5); }, 0},
      {"draw_binomial(-4, 0.5)", [] { return (double)draw_binomial(-4, 0.5); }, 0},
      {"draw_normal(1, 2)", [] { return draw_normal(1, 2); }, 1},
      {"draw_lognormal(1, 2)", [] { return draw_lognormal(1, 2); }, 1},
      {"draw_weibull(2, 0.5)", [] { return draw_weibull(2, 0.5); }, 1},
      {"draw_pareto(3, 2)", [] { return draw_pareto(3, 2); }, 1},
      {"draw_chisquare(5)", [] { return draw_chisquare(5); }, 5},
      {"draw_chisquare(0)", [] { return draw_chisquare(0); }, 0},
      {"draw_chisquare(-2)", [] { return draw_chisquare(-2); }, 0},
      {"draw_student(1)", [] { return draw_student(1); }, 2},
      {"draw_student(4)", [] { return draw_student(4); }, 5},
      {"draw_pascal(3, 0.4)", [] { return (double)draw_pascal(3, 0.4); }, 3},
      {"draw_pascal(0, 0.4)", [] { return (double)draw_pascal(0, 0.4); }, 0},
      {"draw_pascal(-1, 0.4)", [] { return (double)draw_pascal(-1, 0.4); }, 0},
  };
  for (const consumption &row : rows) {
    rngs_seed_streams(seed);
    row.draw();
    EXPECT_EQ(uniforms_drawn(), row.uniforms) << row.call;
  }
}

TEST(Variates, PoissonConsumesOneUniformMoreThanItsResult) {
  for (double mean : {0.5, 3.5, 40.0}) {
    rngs_seed_streams(seed);
    long x = draw_poisson(mean);
    EXPECT_GE(x, 0) << mean;
    // The relation also covers a mean of 0, tested elsewhere: result -1, no uniform taken.
    EXPECT_EQ(uniforms_drawn(), x + 1) << mean;
  }
}

TEST(Variates, EdgeValues) {
  rngs_seed_streams(seed);
  for (int i = 0; i < 100; i++) {
    ASSERT_EQ(draw_equilikely(4, 4), 4);
    ASSERT_EQ(draw_poisson(0), 0);  // the point mass at 0
    ASSERT_EQ(draw_poisson(-2), 0);
    ASSERT_EQ(draw_binomial(10, 0), 0);  // 1 - 0 is above every uniform
    ASSERT_EQ(draw_binomial(10, 1), 10);
    ASSERT_EQ(draw_binomial(0, 0.5), 0);
    ASSERT_EQ(draw_erlang(0, 2), 0.0);
    ASSERT_EQ(draw_exponential(0), 0.0);
    ASSERT_LT(draw_exponential(-1), 0.0);
    ASSERT_EQ(draw_geometric(1), INT64_MIN);  // log(1) is 0: -infinity saturates
    ASSERT_EQ(draw_geometric(1e300), 0);      // a quotient in (-1, 0) truncates to 0
  }
}

TEST(Variates, ErlangWithOneTermIsTheExponential) {
  for (double mean : {0.5, 2.0, -3.0}) {
    rngs_seed_streams(seed);
    double erlang = draw_erlang(1, mean);
    rngs_seed_streams(seed);
    EXPECT_EQ(erlang, draw_exponential(mean)) << mean;
  }
}

TEST(Variates, EquilikelyStaysInItsBoundsUpToTheWholeRangeOfALong) {
  struct {
    long a, b;
  } rows[] = {{-3, 3},
              {0, 1},
              {-4611686018427387904L, 4611686018427387904L},  // b - a + 1 just above 2^63
              {INT64_MIN, INT64_MAX},                         // b - a + 1 is 2^64
              {INT64_MAX - 2, INT64_MAX},
              {INT64_MIN, INT64_MIN + 1}};
  for (const auto &row : rows) {
    rngs_seed_streams(seed);
    // Widening before the addition avoids overflow of long, as with INT64_MIN + INT64_MIN + 1. For
    // the whole range the middle is -0.5, so every value falls on one side.
    const long double middle = ((long double)row.a + row.b) / 2;  // exact: 64-bit mantissa
    bool low_seen = false, high_seen = false;
    for (int i = 0; i < 2000; i++) {
      long v = draw_equilikely(row.a, row.b);
      ASSERT_TRUE(row.a <= v && v <= row.b) << row.a << ".." << row.b << ": " << v;
      low_seen |= v < middle;
      high_seen |= v > middle;
    }
    EXPECT_TRUE(low_seen && high_seen) << row.a << ".." << row.b;
  }
  rngs_seed_streams(seed);
  bool seen[7] = {};
  // The index stays within 0 to 6: the first row above already checked these same draws from the
  // same seed.
  for (int i = 0; i < 1000; i++)
    seen[draw_equilikely(-3, 3) + 3] = true;
  for (int v = 0; v < 7; v++)
    EXPECT_TRUE(seen[v]) << v - 3;
}

TEST(Variates, GeometricWithHalfIsZeroAboutHalfTheTime) {
  rngs_seed_streams(seed);
  int zeros = 0;
  for (int i = 0; i < 10000; i++) {
    long v = draw_geometric(0.5);
    ASSERT_GE(v, 0);
    zeros += v == 0;
  }
  // The deviation is sqrt(10000 * 0.5 * 0.5) = 50.
  EXPECT_NEAR(zeros, 5000, 250);  // 5 standard deviations
}

static const double modulus = 2147483647.0;

// The uniform rngs_next() makes of the generator's next state.
static double oracle_uniform(std::minstd_rand &oracle) { return (double)oracle() / modulus; }

// Returns x * y mod 2^31 - 1, for x and y below it.
static int64_t times_mod(int64_t x, int64_t y) { return x * y % 2147483647; }

// Returns the inverse of 48271 mod 2^31 - 1: 48271^(2^31 - 3) by Fermat's little
// theorem.
static int64_t multiplier_inverse() {
  int64_t inverse = 1;
  for (int64_t base = 48271, e = 2147483647 - 2; e; e >>= 1, base = times_mod(base, base))
    if (e & 1)
      inverse = times_mod(inverse, base);
  return inverse;
}

// Seeds stream 0 so that its next uniform is k / 2147483647 (k in 1..2^31 - 2):
// the state before it is k times the multiplier's inverse.
static void seed_for_next_uniform(int64_t k) {
  static const int64_t inverse = multiplier_inverse();
  rngs_seed_streams(times_mod(k, inverse));
}

// Returns |x - y| over |y|, or |x| when y is 0.
static double relative_error(double x, double y) {
  return y == 0 ? fabs(x) : fabs(x - y) / fabs(y);
}

TEST(Variates, NormalIsGslsQuantileOfItsUniformFromEndToEnd) {
  std::vector<int64_t> ks;
  // Near both ends of U, where |U - 0.5| = 0.425 (the method changes pieces), and 0.5.
  const int64_t centres[] = {1, 161061274, 1073741824, 1986422373, 2147483646};
  for (int64_t centre : centres)
    for (int64_t k = centre - 2000; k <= centre + 2000; k++)
      if (1 <= k && k <= 2147483646)
        ks.push_back(k);
  for (int64_t k = 1; k <= 2147483646; k += 10007)
    ks.push_back(k);
  for (int64_t k : ks) {
    const double u = k / modulus;
    seed_for_next_uniform(k);
    ASSERT_LE(relative_error(draw_normal(0, 1), gsl_cdf_ugaussian_Pinv(u)), 2e-15)
        << "U = " << k << "/(2^31 - 1)";
  }
  struct {
    double mean, sd;
  } rows[] = {{0, 1}, {-3, 0.25}, {600, 1e-3}, {2.5, 40}};
  for (const auto &row : rows)
    for (int64_t k : {1L, 123456789L, 2147483646L}) {
      const double z = gsl_cdf_ugaussian_Pinv(k / modulus);
      seed_for_next_uniform(k);
      EXPECT_NEAR(draw_normal(row.mean, row.sd), row.mean + row.sd * z,
                  1e-14 * (fabs(row.mean) + row.sd * fabs(z)))
          << row.mean << ", " << row.sd << " at " << k;
      seed_for_next_uniform(k);
      EXPECT_LE(relative_error(draw_lognormal(row.mean, row.sd), exp(row.mean + row.sd * z)), 1e-12)
          << "lognormal " << row.mean << ", " << row.sd << " at " << k;
    }
}

// Inversion: each value x must sit at the quantile of its uniform u, read back
// through GSL's distribution function (whichever tail keeps its precision).
TEST(Variates, WeibullAndParetoSitAtTheQuantileOfTheirUniform) {
  struct inversion {
    const char *law;
    double first, second;
    double (*draw)(double, double);
    double (*lower_tail)(double x, double first, double second);  // P(X <= x) for u
  };
  const inversion rows[] = {
      {"weibull scale 2 shape 0.5", 2, 0.5, draw_weibull, gsl_cdf_weibull_P},
      {"weibull scale 1 shape 1", 1, 1, draw_weibull, gsl_cdf_weibull_P},
      {"weibull scale 3 shape 7.5", 3, 7.5, draw_weibull, gsl_cdf_weibull_P},
      // U^(-1/a) has P(X > x) = u: the upper tail is the one to read.
      {"pareto shape 0.5 scale 1", 0.5, 1, draw_pareto, gsl_cdf_pareto_Q},
      {"pareto shape 3 scale 2.5", 3, 2.5, draw_pareto, gsl_cdf_pareto_Q},
      {"pareto shape 50 scale 0.001", 50, 1e-3, draw_pareto, gsl_cdf_pareto_Q},
  };
  for (const inversion &row : rows) {
    rngs_seed_streams(seed);
    std::minstd_rand oracle(seed);
    for (int i = 0; i < 5000; i++) {
      const double x = row.draw(row.first, row.second);
      const double u = oracle_uniform(oracle);
      ASSERT_LE(relative_error(row.lower_tail(x, row.first, row.second), u), 1e-12)
          << row.law << ": value " << i << " " << x << " for U = " << u;
    }
  }
  // A Pareto value never lies below its scale, even where U^(-1/a) rounds to 1.
  for (double shape : {1e-2, 1.0, 1e300}) {
    rngs_seed_streams(seed);
    for (int i = 0; i < 5000; i++)
      ASSERT_GE(draw_pareto(shape, 0.3), 0.3) << shape;
  }
}

TEST(Variates, ChiSquareAndStudentAreTheirSumsOfGslsNormalQuantiles) {
  for (long k : {1L, 2L, 7L, 60L}) {
    rngs_seed_streams(seed);
    std::minstd_rand oracle(seed);
    for (int i = 0; i < 500; i++) {
      double chisquare = 0;
      for (long j = 0; j < k; j++)
        chisquare += pow(gsl_cdf_ugaussian_Pinv(oracle_uniform(oracle)), 2);
      ASSERT_LE(relative_error(draw_chisquare(k), chisquare), 1e-13) << k << ": value " << i;
    }
    for (int i = 0; i < 500; i++) {
      const double z = gsl_cdf_ugaussian_Pinv(oracle_uniform(oracle));
      double chisquare = 0;
      for (long j = 0; j < k; j++)
        chisquare += pow(gsl_cdf_ugaussian_Pinv(oracle_uniform(oracle)), 2);
      ASSERT_LE(relative_error(draw_student(k), z / sqrt(chisquare / k)), 1e-13)
          << k << ": t " << i;
    }
  }
  // One degree of freedom at its least chi-square: the uniform nearest 1/2 (the
  // t's second) gives the largest t, still finite.
  seed_for_next_uniform(times_mod(1073741824, multiplier_inverse()));
  const double t = draw_student(1);
  EXPECT_TRUE(isfinite(t) && fabs(t) > 1e9) << t;
}

TEST(Variates, PascalIsTheSumOfItsGeometricFailureCounts) {
  struct {
    long n;
    double p;
  } rows[] = {{1, 0.5}, {5, 0.3}, {3, 1e-9}, {4, 1e-17}, {2, 0.999}, {6, 1}};
  for (const auto &row : rows) {
    rngs_seed_streams(seed);
    std::minstd_rand oracle(seed);
    for (int i = 0; i < 2000; i++) {
      long failures = 0;
      for (long j = 0; j < row.n; j++)
        failures += (long)(log(1.0 - oracle_uniform(oracle)) / log1p(-row.p));
      const long v = draw_pascal(row.n, row.p);
      ASSERT_EQ(v, failures) << row.n << ", " << row.p << ": value " << i;
      ASSERT_GE(v, 0) << row.n << ", " << row.p << ": value " << i;
    }
  }
  // At a p of 0 or 1e-300 every count is beyond a long: the sum stays at the largest.
  for (double p : {0.0, 1e-300}) {
    rngs_seed_streams(seed);
    EXPECT_EQ(draw_pascal(3, p), LONG_MAX) << p;
  }
}

TEST(Variates, GammaAndBetaDrawTheirUniformsInTheStatedOrder) {
  // U = 1/(2^31 - 1) gives the least normal, -6.12, for which 1 + c x is not
  // positive at shape 1: that trial takes no second uniform, and the value is
  // the one drawn from the next state, 1.
  seed_for_next_uniform(1);
  const double after_skip = draw_gamma(1, 2);
  rngs_seed_streams(1);
  EXPECT_EQ(after_skip, draw_gamma(1, 2));
  // Below shape 1 the boost uniform follows the accepted trial of shape + 1.
  rngs_seed_streams(seed);
  const double g = draw_gamma(1.25, 1);
  const double u = rngs_next();
  rngs_seed_streams(seed);
  EXPECT_LE(relative_error(draw_gamma(0.25, 3), 3 * g * pow(u, 4)), 1e-14);
  // A beta draws its first gamma, then its second.
  rngs_seed_streams(seed);
  const double x = draw_gamma(2, 1);
  const double y = draw_gamma(0.5, 1);
  rngs_seed_streams(seed);
  EXPECT_LE(relative_error(draw_beta(2, 0.5), x / (x + y)), 1e-14);
}

// A law's rows for the rejection routines: values must be finite, stay in the
// support and agree with the law's mean and variance within 6 standard errors,
// and, where a distribution function is given, pass Kolmogorov-Smirnov at the
// 0.1% level.
struct law_row {
  const char *law;
  double (*draw)(double, double);
  double first, second;
  double mean, variance, excess_kurtosis;
  double lowest, highest;                                // the support
  double (*cdf)(double x, double first, double second);  // null where values pile at an end
};

static law_row gamma_row(double shape, double scale, bool ks) {
  return {"gamma",       draw_gamma,
          shape,         scale,
          shape * scale, shape * scale * scale,
          6 / shape,     0.0,
          INFINITY,      ks ? gsl_cdf_gamma_P : nullptr};
}

static law_row beta_row(double a, double b, bool ks) {
  const double s = a + b;
  return {"beta",
          draw_beta,
          a,
          b,
          a / s,
          a * b / (s * s * (s + 1)),
          6 * ((a - b) * (a - b) * (s + 1) - a * b * (s + 2)) / (a * b * (s + 2) * (s + 3)),
          0.0,
          1.0,
          ks ? gsl_cdf_beta_P : nullptr};
}

TEST(Variates, GammaAndBetaFollowTheirLawsAndStayInTheirSupport) {
  const law_row rows[] = {
      gamma_row(1e-3, 1, false),  // half the values underflow to 0
      gamma_row(0.01, 1, true),    gamma_row(0.5, 2, true), gamma_row(1, 1, true),
      gamma_row(3.5, 0.25, true),  gamma_row(1e4, 3, true), gamma_row(1e12, 1e-3, false),
      beta_row(1e-3, 1e-3, false),  // nearly all values at 0 or 1, none a 0/0
      beta_row(0.5, 0.5, true),    beta_row(2, 5, true),    beta_row(0.2, 30, true),
      beta_row(1e4, 2e4, true),
  };
  const int n = 100000;
  for (const law_row &row : rows) {
    std::vector<double> values(n);
    rngs_seed_streams(seed);
    double sum = 0;
    for (double &v : values) {
      v = row.draw(row.first, row.second);
      ASSERT_TRUE(isfinite(v) && row.lowest <= v && v <= row.highest)
          << row.law << " " << row.first << ", " << row.second << ": " << v;
      sum += v;
    }
    const double mean = sum / n;
    double squares = 0;
    for (double v : values)
      squares += (v - mean) * (v - mean);
    const double variance = squares / (n - 1);
    // The sample variance's own variance: (mu4 - (n - 3) / (n - 1) sigma^4) / n.
    const double sigma4 = row.variance * row.variance;
    const double variance_se = sqrt(((row.excess_kurtosis + 3) - (n - 3.0) / (n - 1)) * sigma4 / n);
    EXPECT_NEAR(mean, row.mean, 6 * sqrt(row.variance / n))
        << row.law << " " << row.first << ", " << row.second;
    EXPECT_NEAR(variance, row.variance, 6 * variance_se)
        << row.law << " " << row.first << ", " << row.second;
    if (!row.cdf)
      continue;
    std::sort(values.begin(), values.end());
    double d = 0;
    for (int i = 0; i < n; i++) {
      const double f = row.cdf(values[i], row.first, row.second);
      d = std::max(d, std::max(f - (double)i / n, (double)(i + 1) / n - f));
    }
    EXPECT_LT(d * sqrt(n), 1.95) << row.law << " " << row.first << ", " << row.second;
  }
}
