// stats_test.cpp - the checks of the trace statistics reject plainly wrong
// samplers at the sample size and significance level the trace suite uses, and
// accept the documented sampler of the same request with the same seed.
#include <math.h>

#include <vector>

#include <gsl/gsl_randist.h>
#include <gsl/gsl_rng.h>
#include <gtest/gtest.h>

#include "documented.h"
#include "stats.h"

TEST(Stats, KolmogorovTailMatchesItsTables) {
  // Critical values of the limiting Kolmogorov distribution for the levels 0.05,
  // 0.01 and 0.001 (Smirnov's table, 1948): 1.3581, 1.6276, 1.9495.
  EXPECT_NEAR(kolmogorov_q(1.3581), 0.05, 1e-5);
  EXPECT_NEAR(kolmogorov_q(1.6276), 0.01, 1e-5);
  EXPECT_NEAR(kolmogorov_q(1.9495), 0.001, 1e-6);
  EXPECT_EQ(kolmogorov_q(0.1), 1);
}

// A sampler that gets the request wrong, drawing one value from a GSL generator.
typedef double (*sampler)(gsl_rng *rng);

static double uniform(gsl_rng *rng) { return gsl_rng_uniform_pos(rng); }

// The wrong samplers, each beside the request whose documented law it misses.
struct wrong_row {
  const char *fault;
  char letter;
  double first, second;
  backend law_of;  // whose documented law the sample is tested against
  sampler draw;
};

static const wrong_row wrong_rows[] = {
    {"Q one too high", 'Q', -3, 3, backend_gsl,
     [](gsl_rng *g) { return floor(uniform(g) * 7) - 3 + 1; }},
    {"Q one value short", 'Q', -3, 3, backend_gsl,
     [](gsl_rng *g) { return floor(uniform(g) * 6) - 3; }},
    {"G rounded up", 'G', 0.5, 0, backend_gsl,
     [](gsl_rng *g) { return ceil(log(1 - uniform(g)) / log(0.5)); }},
    {"G above 1 truncated where gsl rounds down", 'G', 2.5, 0, backend_gsl,
     [](gsl_rng *g) { return trunc(log(1 - uniform(g)) / log(2.5)); }},
    {"G above 1 rounded down where korvel truncates", 'G', 2.5, 0, backend_korvel,
     [](gsl_rng *g) { return floor(log(1 - uniform(g)) / log(2.5)); }},
    {"u shifted by its width", 'u', -1000.25, -999.75, backend_gsl,
     [](gsl_rng *g) { return uniform(g) * 0.5 - 999.75; }},
    {"e with a mean 10% high", 'e', 4.654, 0, backend_gsl,
     [](gsl_rng *g) { return gsl_ran_exponential(g, 4.654 * 1.1); }},
    {"e of the right mean and the wrong shape", 'e', 4.654, 0, backend_gsl,
     [](gsl_rng *g) { return gsl_ran_gamma(g, 2, 4.654 / 2); }},
    {"p with a mean 1% high", 'p', 500, 0, backend_gsl,
     [](gsl_rng *g) { return (double)gsl_ran_poisson(g, 505); }},
    {"p one too high", 'p', 0.1, 0, backend_gsl,
     [](gsl_rng *g) { return gsl_ran_poisson(g, 0.1) + 1.0; }},
    {"r summing one exponential too few", 'r', 20, 0.5, backend_gsl,
     [](gsl_rng *g) { return gsl_ran_gamma(g, 19, 0.5); }},
    {"B with one trial too few", 'B', 100, 0.999, backend_gsl,
     [](gsl_rng *g) { return (double)gsl_ran_binomial(g, 0.999, 99); }},
    {"B with p doubled near 0", 'B', 100, 0.001, backend_gsl,
     [](gsl_rng *g) { return (double)gsl_ran_binomial(g, 0.002, 100); }},
    {"g with its shape and scale swapped", 'g', 0.5, 2, backend_gsl,
     [](gsl_rng *g) { return gsl_ran_gamma(g, 2, 0.5); }},
    {"w with its scale and shape swapped", 'w', 2, 0.5, backend_korvel,
     [](gsl_rng *g) { return gsl_ran_weibull(g, 0.5, 2); }},
    {"a with its parameters swapped", 'a', 2, 5, backend_gsl,
     [](gsl_rng *g) { return gsl_ran_beta(g, 5, 2); }},
    {"t with one degree of freedom too many", 't', 1, 0, backend_korvel,
     [](gsl_rng *g) { return gsl_ran_tdist(g, 2); }},
    {"h shifted by its scale", 'h', 3, 2, backend_gsl,
     [](gsl_rng *g) { return gsl_ran_pareto(g, 3, 2) + 2; }},
    {"P one geometric count short", 'P', 20, 0.3, backend_korvel,
     [](gsl_rng *g) { return (double)gsl_ran_pascal(g, 0.3, 19); }},
    {"c with one degree of freedom too many", 'c', 30, 0, backend_gsl,
     [](gsl_rng *g) { return gsl_ran_chisq(g, 31); }},
};

// Returns stats_sample_size values of draw, from taus2 seeded with seed; with
// reuse, every value of draw is written twice in a row, as by a sampler that takes
// the uniform of the value before instead of drawing its own.
static std::vector<double> sample(sampler draw, uint64_t seed, bool reuse = false) {
  gsl_rng *rng = gsl_rng_alloc(gsl_rng_taus2);
  gsl_rng_set(rng, seed);
  std::vector<double> values(stats_sample_size);
  for (size_t i = 0; i < values.size(); i++)
    values[i] = reuse && i % 2 ? values[i - 1] : draw(rng);
  gsl_rng_free(rng);
  return values;
}

// Returns the p-values of both checks of values against the documented law of the
// request, after its transform.
static void fit_both(backend law_of, char letter, double first, double second,
                     std::vector<double> values, fit *marginal, fit *pairs) {
  documented_law d = documented_law_of(law_of, letter, first, second);
  for (double &x : values)
    x = d.scale * x + d.shift;
  *marginal = fit_marginal(d.exact, values);
  *pairs = fit_pairs(d.exact, values);
}

TEST(Stats, PlainlyWrongSamplersFailTheLawAndTheDocumentedOnePasses) {
  const uint64_t seed = 8473848;
  for (const wrong_row &w : wrong_rows) {
    fit marginal, pairs;
    fit_both(w.law_of, w.letter, w.first, w.second, sample(w.draw, seed), &marginal, &pairs);
    EXPECT_LT(marginal.p, stats_alpha)
        << w.fault << ": " << marginal.test << " " << marginal.statistic;

    std::vector<double> right =
        documented_trace(w.law_of, w.letter, w.first, w.second, seed, stats_sample_size);
    fit_both(w.law_of, w.letter, w.first, w.second, right, &marginal, &pairs);
    EXPECT_GE(marginal.p, stats_alpha) << w.fault << ", documented: " << marginal.test;
    EXPECT_GE(pairs.p, stats_alpha) << w.fault << ", documented: " << pairs.test;
  }
}

TEST(Stats, AUniformUsedForTwoValuesFailsThePairs) {
  // Each value repeated: the law of a single value is right, and the Kolmogorov-
  // Smirnov test on u most often misses it (it does with this seed).
  const wrong_row rows[] = {
      {"u", 'u', 0, 1, backend_gsl, uniform},
      {"Q", 'Q', -50, 49, backend_gsl, [](gsl_rng *g) { return floor(uniform(g) * 100) - 50; }},
  };
  for (const wrong_row &w : rows) {
    fit marginal, pairs;
    fit_both(w.law_of, w.letter, w.first, w.second, sample(w.draw, 5524093, true), &marginal,
             &pairs);
    EXPECT_LT(pairs.p, stats_alpha) << w.fault;
    if (w.letter == 'u') {
      EXPECT_GE(marginal.p, stats_alpha);
    }
  }
}

TEST(Stats, AUniformTooManyPassesBothChecksAndLeavesTheDocumentedStream) {
  // Discarding one uniform per value keeps values independent and of the right
  // law, so only the comparison with the documented stream sees it.
  gsl_rng *rng = gsl_rng_alloc(gsl_rng_taus2);
  gsl_rng_set(rng, 1618033);
  std::vector<double> values(stats_sample_size);
  for (double &x : values) {
    gsl_rng_uniform_pos(rng);
    x = floor(gsl_rng_uniform_pos(rng) * 2);
  }
  gsl_rng_free(rng);
  fit marginal, pairs;
  fit_both(backend_gsl, 'Q', 0, 1, values, &marginal, &pairs);
  EXPECT_GE(marginal.p, stats_alpha);
  EXPECT_GE(pairs.p, stats_alpha);
  std::vector<double> documented = documented_trace(backend_gsl, 'Q', 0, 1, 1618033, values.size());
  EXPECT_LT(first_difference(values, documented), values.size());
}

TEST(Stats, ValuesOutsideTheSupportFailAtOnce) {
  // One impossible value among right ones: too few to move the statistic.
  std::vector<double> values = documented_trace(backend_gsl, 'Q', -3, 3, 577215, stats_sample_size);
  values[100] = 4;
  fit f = fit_marginal({'Q', -3, 3}, values);
  EXPECT_EQ(f.outside, 1u);
  EXPECT_EQ(f.p, 0);
  values = documented_trace(backend_gsl, 'p', 3.5, 0, 1414213, stats_sample_size);
  values[7] = 2.5;
  EXPECT_EQ(fit_marginal({'p', 3.5, 0}, values).p, 0);
  EXPECT_EQ(fit_pairs({'p', 3.5, 0}, values).p, 0);
}

TEST(Stats, ASpreadFivePercentHighFailsTheMomentsAndTheDocumentedOnePasses) {
  // Too little for the law's test at its sample size, plain in the variance on
  // the 10^6 values the edges take.
  const size_t count = 1000000;
  const wrong_row rows[] = {
      {"n with a deviation 5% high", 'n', 0, 1, backend_gsl,
       [](gsl_rng *g) { return gsl_ran_gaussian(g, 1.05); }},
      {"l with a deviation 5% high", 'l', 0, 0.5, backend_korvel,
       [](gsl_rng *g) { return gsl_ran_lognormal(g, 0, 0.525); }},
  };
  for (const wrong_row &w : rows) {
    gsl_rng *rng = gsl_rng_alloc(gsl_rng_taus2);
    gsl_rng_set(rng, 2718281);
    std::vector<double> values(count);
    for (double &x : values)
      x = w.draw(rng);
    gsl_rng_free(rng);
    const law l = {w.letter, w.first, w.second};
    const moments wrong = fit_moments(l, values);
    EXPECT_GT(wrong.variance_error, 1) << w.fault;
    const moments right =
        fit_moments(l, documented_trace(w.law_of, w.letter, w.first, w.second, 2718281, count));
    EXPECT_LE(right.mean_error, 1) << w.fault;
    EXPECT_LE(right.variance_error, 1) << w.fault;
  }
}
