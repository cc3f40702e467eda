// letter_limits_test.cpp - the bounds of the limit tables against what they
// stand for, computed apart: the geometric bound in long double, the largest
// exponential means on the largest uniform each generator can give (GSL's own
// exponential routine on a generator that always gives its top word, and
// draw_exponential on the Lehmer state 2147483646, reached by seeding with the
// state one step before it), korvel-drawseq's Poisson mean from GSL's Poisson
// tail, gsl-drawseq's binomial bound from the envelope of GSL's binomial
// routine (which GSL's routine itself, fed chosen words, is shown to follow),
// and u's endpoints against draw_uniform on the Lehmer generator's extremes.
#include <float.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>

#include <gsl/gsl_cdf.h>
#include <gsl/gsl_randist.h>
#include <gsl/gsl_rng.h>
#include <gtest/gtest.h>

#include "letter_limits.h"
#include "rngs.h"
#include "variates.h"

// Returns the highest bound of the row named name in table, or NaN.
static double highest_of(const limit_table &table, const char *name) {
  for (size_t i = 0; i < table.count; i++)
    if (std::string(table.rows[i].name) == name)
      return table.rows[i].highest;
  return NAN;
}

// Returns the refusal limit_parameters_refused() writes for letter, a and b ("" when
// it passes them), captured from standard error.
static std::string refusal(const limit_table &table, char letter, double a, double b) {
  fflush(stderr);
  FILE *saved = stderr;
  char *text = nullptr;
  size_t size = 0;
  stderr = open_memstream(&text, &size);
  int refused = limit_parameters_refused("prog", &table, letter, a, b);
  fclose(stderr);
  stderr = saved;
  std::string message(text, size);
  free(text);
  EXPECT_EQ(refused, !message.empty()) << message;
  return message;
}

TEST(LetterLimits, GeometricBoundIsTheLastDoubleBelowTwoToMinusTwoToMinus25) {
  // p^(2^31) = 2^-64 exactly at p = 2^(-2^-25).
  const long double bound = exp2l(-0x1p-25L);
  bool found = false;
  for (size_t i = 0; i < limit_table_shared.count; i++) {
    const limit_row &row = limit_table_shared.rows[i];
    if (row.letter != 'G')
      continue;
    found = true;
    EXPECT_LT((long double)row.highest, bound);
    EXPECT_GE((long double)nextafter(row.highest, INFINITY), bound);
    EXPECT_LT(powl(row.highest, 0x1p31L), 0x1p-64L);
    EXPECT_GE(powl(nextafter(row.highest, INFINITY), 0x1p31L), 0x1p-64L);
  }
  EXPECT_TRUE(found);
}

static void set_nothing(void *, unsigned long) {}
static unsigned long top_word(void *) { return 0xffffffffUL; }
static double top_uniform(void *) {
  return 4294967295.0 / 4294967296.0;  // taus2's largest word over 2^32
}
static const gsl_rng_type always_top = {"always_top", 0xffffffffUL, 0,          0,
                                        set_nothing,  top_word,     top_uniform};

TEST(LetterLimits, GslExponentialMeanBoundIsTheLastMeanWhoseLargestValueIsFinite) {
  gsl_rng *rng = gsl_rng_alloc(&always_top);
  const double mean = highest_of(limit_table_gsl, "exponential mean");
  EXPECT_TRUE(isfinite(gsl_ran_exponential(rng, mean)));
  EXPECT_TRUE(isfinite(gsl_ran_exponential(rng, -mean)));
  EXPECT_FALSE(isfinite(gsl_ran_exponential(rng, nextafter(mean, INFINITY))));
  EXPECT_EQ(highest_of(limit_table_gsl, "erlang mean"), mean);
  gsl_rng_free(rng);
}

// Returns the Lehmer state whose successor is state: state / 48271 mod M, with
// 1 / 48271 = 48271^(M-2) mod M.
static int64_t lehmer_state_before(uint64_t state) {
  const uint64_t m = 2147483647;
  uint64_t inverse = 1;
  for (uint64_t e = m - 2, base = 48271; e; e >>= 1, base = base * base % m)
    if (e & 1)
      inverse = inverse * base % m;
  return (int64_t)(inverse * state % m);
}

TEST(LetterLimits, StreamExponentialMeanBoundIsTheLastMeanWhoseLargestValueIsFinite) {
  const int64_t before_top = lehmer_state_before(2147483646);
  const double mean = highest_of(limit_table_stream, "exponential mean");
  rngs_seed_streams(before_top);
  EXPECT_TRUE(isfinite(draw_exponential(mean)));
  rngs_seed_streams(before_top);
  EXPECT_FALSE(isfinite(draw_exponential(nextafter(mean, INFINITY))));
  rngs_seed_streams(before_top);
  EXPECT_EQ(rngs_next(), 2147483646 / 2147483647.0);
}

TEST(LetterLimits, StreamSumsTakeAtMostTheCapOfDrawsAValue) {
  // B's and r's values take n draws; a Poisson value X takes X + 1, more than the
  // cap when X >= 2^21, with the chance gsl_cdf_poisson_Q(2^21 - 1, mean). The
  // bound is the last whole mean where that stays below 2^-64.
  EXPECT_EQ(limit_stream_draws_per_value, 0x1p21);
  EXPECT_EQ(highest_of(limit_table_stream, "binomial n"), limit_stream_draws_per_value);
  EXPECT_EQ(highest_of(limit_table_stream, "erlang n"), limit_stream_draws_per_value);
  const double mean = highest_of(limit_table_stream, "poisson mean");
  const unsigned below_cap = (unsigned)limit_stream_draws_per_value - 1;
  EXPECT_EQ(mean, floor(mean));
  EXPECT_LT(gsl_cdf_poisson_Q(below_cap, mean), 0x1p-64);
  EXPECT_GE(gsl_cdf_poisson_Q(below_cap, mean + 1), 0x1p-64);
}

// The envelope of gsl_ran_binomial from n p = 14 on, as the routine sets it up
// (p at most 1/2, as it flips a larger one): a triangle and a parallelogram
// p1 either side of xm = m + 1/2, then exponential tails with rates lambda_l
// and lambda_r; a proposal picks its region by u * p4 and, in a tail, lies at
// xr - log(v) / lambda_r (or xl + log(v) / lambda_l), truncated to an int.
struct binomial_envelope {
  int m;
  double npq, xm, p1, xl, xr, c, lambda_l, lambda_r, p2, p3, p4;
};

static binomial_envelope envelope_of(double n, double p) {
  binomial_envelope e;
  const double q = 1 - p, np = n * p, ffm = np + p;
  e.m = (int)ffm;
  e.npq = np * q;
  e.xm = e.m + 0.5;
  e.p1 = floor(2.195 * sqrt(e.npq) - 4.6 * q) + 0.5;
  e.xl = e.xm - e.p1;
  e.xr = e.xm + e.p1;
  e.c = 0.134 + 20.5 / (15.3 + e.m);
  e.p2 = e.p1 * (1.0 + e.c + e.c);
  const double al = (ffm - e.xl) / (ffm - e.xl * p);
  e.lambda_l = al * (1.0 + 0.5 * al);
  const double ar = (e.xr - ffm) / (e.xr * q);
  e.lambda_r = ar * (1.0 + 0.5 * ar);
  e.p3 = e.p2 + e.c / e.lambda_l;
  e.p4 = e.p3 + e.c / e.lambda_r;
  return e;
}

// Returns the chance that one proposal lies distance or more from the mode.
static double far_proposal_chance(double n, double p, double distance) {
  const binomial_envelope e = envelope_of(n, p);
  const double right = e.c / e.lambda_r / e.p4 * exp(-e.lambda_r * (e.m + distance - e.xr));
  const double left = e.c / e.lambda_l / e.p4 * exp(-e.lambda_l * (e.xl - (e.m - distance + 1)));
  return right + left;
}

// Returns the chance that a value lies distance or more from the mode: a value
// is the first proposal taken, the routine takes a share 1 / (f(m) p4) of them
// (the law's mass over the envelope's, which is f(m) high at the mode), and it
// takes every proposal that far out.
static double far_value_chance(double n, double p, double distance) {
  const binomial_envelope e = envelope_of(n, p);
  const double taken = 1 / (gsl_ran_binomial_pdf(e.m, p, (unsigned)n) * e.p4);
  return far_proposal_chance(n, p, distance) / taken;
}

// A generator that gives the words of a list, then words of 0x80000000.
static const uint32_t *listed_words;
static size_t listed_count, listed_next;
static unsigned long next_listed_word(void *) {
  return listed_next < listed_count ? listed_words[listed_next++] : 0x80000000UL;
}
static double next_listed_uniform(void *state) { return next_listed_word(state) / 4294967296.0; }
static const gsl_rng_type listed = {"listed",         0xffffffffUL,       0, 0, set_nothing,
                                    next_listed_word, next_listed_uniform};

TEST(LetterLimits, GslBinomialTakesUncheckedTheProposalsFromAnIntSquareThatWraps) {
  // At n = 2^28, p = 1/2: a right-tail proposal (u at the top of p4) placed
  // distance k from the mode by its v. At k = 46340 the routine's squeeze rejects
  // it and draws again, from the words 0x80000000 (u of 1/2 picks the triangle,
  // within p1 of the mode); at k = 46341 its k * k wraps and it returns the
  // proposal.
  const double n = 268435456, p = 0.5;
  const binomial_envelope e = envelope_of(n, p);
  gsl_rng *rng = gsl_rng_alloc(&listed);
  for (int k : {46340, 46341}) {
    // v in the middle of the window that truncates to m + k.
    const double log_v = -e.lambda_r * (e.m + k + 0.5 - e.xr);
    const uint32_t words[] = {0xffffffffU, (uint32_t)(exp(log_v) * 4294967296.0)};
    listed_words = words;
    listed_count = 2;
    listed_next = 0;
    const long drawn = (long)gsl_ran_binomial(rng, p, (unsigned)n);
    if (k == 46341)
      EXPECT_EQ(drawn, e.m + k);
    else
      EXPECT_LT(labs(drawn - e.m), e.p1) << "k " << k;
  }
  gsl_rng_free(rng);
}

TEST(LetterLimits, GslBinomialBoundKeepsFarValuesBelowTwoToMinus64) {
  // The chance grows with n within each step of p1 and falls a little at each
  // step, so every n of the last steps below the bound is tried, for p from 1/2
  // down to where every n up to 2^31 - 1 passes.
  const double bound = highest_of(limit_table_gsl, "binomial n*p*(1-p)");
  EXPECT_EQ(bound, 4840000.0);
  for (double p : {0.5, 0.4, 0.3, 0.2, 0.1, 0.05, 0.01, 0.005, 0.003, 0.00257, 0.002259}) {
    const double largest = std::min(floor(bound / (p * (1 - p))), 2147483647.0);
    const double step = 2 / 2.195 * sqrt(bound) / (p * (1 - p));  // n per step of p1
    double worst = 0;
    for (int i = 0; i <= 400; i++)
      worst = std::max(worst, far_value_chance(floor(largest - i * step / 100), p, 46341));
    EXPECT_LT(worst, 0x1p-64) << "p " << p;
  }
  // The bound is 0.3% below the npq where the chance reaches 2^-64 at p = 1/2.
  EXPECT_GE(far_value_chance(4 * bound * 1.003, 0.5, 46341), 0x1p-64);
}

TEST(LetterLimits, UniformExtremesAreTheGeneratorsOwn) {
  // gsl_rng_uniform is taus2's word over 2^32, whose words run to 2^32 - 1;
  // gsl_rng_uniform_pos leaves out 0.
  gsl_rng *words = gsl_rng_alloc(gsl_rng_taus2), *uniforms = gsl_rng_alloc(gsl_rng_taus2);
  gsl_rng_set(words, 99);
  gsl_rng_set(uniforms, 99);
  for (int i = 0; i < 1000; i++)
    ASSERT_EQ(gsl_rng_uniform(uniforms), gsl_rng_get(words) / 4294967296.0);
  EXPECT_EQ(gsl_rng_max(words), 0xffffffffUL);
  EXPECT_EQ(gsl_rng_min(words), 0UL);
  EXPECT_EQ(limit_table_gsl.uniform_lowest, 1 / 4294967296.0);
  EXPECT_EQ(limit_table_gsl.uniform_highest, 0xffffffffUL / 4294967296.0);
  gsl_rng_free(words);
  gsl_rng_free(uniforms);
  // The Lehmer states run from 1 to 2^31 - 2.
  rngs_seed_streams(lehmer_state_before(1));
  EXPECT_EQ(rngs_next(), limit_table_stream.uniform_lowest);
  rngs_seed_streams(lehmer_state_before(2147483646));
  EXPECT_EQ(rngs_next(), limit_table_stream.uniform_highest);
}

TEST(LetterLimits, EquilikelyBoundIsAHundredthOfTheUniformsValues) {
  // K, the number of uniforms a generator gives, from its extremes on their grid.
  for (const limit_table *table : {&limit_table_gsl, &limit_table_stream}) {
    const double k =
        round((table->uniform_highest - table->uniform_lowest) / table->uniform_lowest) + 1;
    EXPECT_EQ(highest_of(*table, "equilikely b-a+1"), floor(k / 100)) << k;
  }
}

TEST(LetterLimits, UniformEndpointTestAgreesWithTheDraw) {
  // draw_uniform on the states 1 and 2^31 - 2, the smallest and largest uniform:
  // a refusal exactly where one of them lands on an endpoint.
  const double bs[] = {0x1.000003fffffffp+0, 0x1.000004p+0, 0x1.0000040000001p+0, 1.5, 2, 1e12};
  for (double b : bs) {
    rngs_seed_streams(lehmer_state_before(1));
    const double lowest = draw_uniform(1, b);
    rngs_seed_streams(lehmer_state_before(2147483646));
    const double highest = draw_uniform(1, b);
    const bool reached = lowest == 1 || highest == b;
    EXPECT_EQ(!refusal(limit_table_stream, 'u', 1, b).empty(), reached) << b;
    EXPECT_TRUE(lowest >= 1 && highest <= b) << b;
  }
}

TEST(LetterLimits, LargestFiniteFactorIsExact) {
  for (double x : {1.0, 3.0, 21.487562597358306, 22.180709777918249, 1e300, 1e-300}) {
    const double m = limit_largest_finite_factor(x);
    EXPECT_TRUE(isfinite(m * x)) << x;
    EXPECT_FALSE(isfinite(nextafter(m, INFINITY) * x)) << x;
  }
}

TEST(LetterLimits, RefusalsTakeOneFormAndComeInTheRowsOrder) {
  struct {
    const limit_table &table;
    char letter;
    double a, b;
    const char *message;
  } cases[] = {
      {limit_table_gsl, 'G', 0.5, 0, ""},
      {limit_table_gsl, 'G', 1, 0,
       "prog: geometric p 1 is above 0.99999997934260443: a value above 2147483647 would have a "
       "chance of 2^-64 or more\n"},
      {limit_table_gsl, 'Q', -2147483648.0, 2147483647.0, ""},
      {limit_table_stream, 'Q', -2147483649.0, 3e9,
       "prog: equilikely a -2147483649 is below -2147483648: its values would not fit 32 bits\n"},
      {limit_table_gsl, 'u', -INFINITY, INFINITY,
       "prog: uniform a -inf is not finite: nothing can be drawn from it\n"},
      {limit_table_gsl, 'u', -DBL_MAX, DBL_MAX,
       "prog: uniform width b-a inf is not finite: nothing can be drawn from it\n"},
      {limit_table_gsl, 'p', 4293918720.0, 0, ""},
      {limit_table_gsl, 'p', -1e300, 0,
       "prog: poisson mean -1.0000000000000001e+300 is below 0: no Poisson law has a negative "
       "mean\n"},
      {limit_table_stream, 'p', -0x1p-1074, 0,
       "prog: poisson mean -4.9406564584124654e-324 is below 0: no Poisson law has a negative "
       "mean\n"},
      {limit_table_stream, 'p', 0, 0, ""},
      {limit_table_gsl, 'p', -0.0, 0, ""},
      {limit_table_gsl, 'p', NAN, 0,
       "prog: poisson mean nan is not finite: nothing can be drawn from it\n"},
      {limit_table_stream, 'p', 2084029, 0, ""},
      {limit_table_stream, 'p', 2084030, 0,
       "prog: poisson mean 2084030 is above 2084029: a value would take more than 2^21 draws, "
       "1/1024 of the Lehmer cycle, with a chance of 2^-64 or more\n"},
      {limit_table_gsl, 'r', 1099511627777.0, 1, ""},
      {limit_table_stream, 'r', 2097152, 3e300, ""},
      {limit_table_stream, 'r', 2097153, 1,
       "prog: erlang n 2097153 is above 2097152: a value would take more than 2^21 draws, 1/1024 "
       "of the Lehmer cycle\n"},
      {limit_table_stream, 'r', 2097152, 1e301,
       "prog: erlang n*mean 2.0971520000000001e+307 is above 8.3641610997911636e+306: its "
       "largest values would not be finite\n"},
      {limit_table_gsl, 'e', -1e-300, 0, ""},
      {limit_table_gsl, 'B', 2147483647.0, 0.002, ""},
      {limit_table_gsl, 'B', 19360000, 0.5, ""},
      {limit_table_gsl, 'B', 19360001, 0.5,
       "prog: binomial n*p*(1-p) 4840000.25 is above 4840000: GSL's routine would take values "
       "46341 or more from the mode, where it overflows, with a chance of 2^-64 or more\n"},
      {limit_table_gsl, 'B', 2147483648.0, 0.001,
       "prog: binomial n 2147483648 is above 2147483647: its counts would not fit 32 bits\n"},
      {limit_table_stream, 'B', 2097152, 0.5, ""},
      {limit_table_stream, 'B', 2147483648.0, 0.5,
       "prog: binomial n 2147483648 is above 2097152: a value would take more than 2^21 draws, "
       "1/1024 of the Lehmer cycle\n"},
      {limit_table_gsl, 'Q', 0, 42949671, ""},
      {limit_table_gsl, 'Q', -1, 42949671,
       "prog: equilikely b-a+1 42949673 is above 42949672: its values would not come equally "
       "often, within 1%\n"},
      {limit_table_gsl, 'Q', -2147483648.0, 2147483646.0,
       "prog: equilikely b-a+1 4294967295 is above 42949672: its values would not come equally "
       "often, within 1%\n"},
      {limit_table_stream, 'Q', 0, 21474835, ""},
      {limit_table_stream, 'Q', -2147483648.0, 2147483647.0,
       "prog: equilikely b-a+1 4294967296 is above 21474836: its values would not come equally "
       "often, within 1%\n"},
      {limit_table_gsl, 'u', 1, 0x1.000008p+0,
       "prog: uniform a 1 is not below the lowest value drawn 1: values would fall on a "
       "non-inclusive endpoint\n"},
      {limit_table_gsl, 'u', 1, 0x1.0000080000001p+0, ""},
      {limit_table_stream, 'u', 1, 0x1.000008p+0, ""},
      {limit_table_gsl, 'u', 0x1.fffffcp+0, 0x1.000004p+1,
       "prog: uniform b 2.0000004768371582 is not above the highest value drawn "
       "2.0000004768371582: values would fall on a non-inclusive endpoint\n"},
      {limit_table_gsl, 'u', -1e300, 1e300, ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(refusal(c.table, c.letter, c.a, c.b), c.message)
        << c.letter << " " << c.a << " " << c.b;
}

// The bounds of the laws beyond the seven, each row at its last accepted and
// first refused parameter, in both tables where they differ.
TEST(LetterLimits, FurtherLawsAreRefusedPastTheirBounds) {
  struct {
    const limit_table &table;
    char letter;
    double a, b;
    const char *message;
  } cases[] = {
      {limit_table_gsl, 'n', -DBL_MAX / 2, 9e306, ""},
      {limit_table_stream, 'n', 1e10, 1e-3, ""},
      {limit_table_gsl, 'n', 1e10, 1e-10,
       "prog: normal |mean|/standard deviation 1e+20 is above 35184372088832: its spread would be "
       "lost to the rounding of doubles\n"},
      {limit_table_stream, 'n', nextafter(DBL_MAX / 2, INFINITY), 1,
       "prog: normal mean 8.9884656743115795e+307 is above 8.9884656743115785e+307: its largest "
       "values would not be finite\n"},
      {limit_table_gsl, 'n', 0, INFINITY,
       "prog: normal standard deviation inf is above 9.6929500598190363e+306: its largest values "
       "would not be finite\n"},
      {limit_table_stream, 'n', 0, 1.4681636288808107e+307, ""},
      {limit_table_gsl, 'l', 0, NAN,
       "prog: lognormal standard deviation of the log nan is not finite: nothing can be drawn "
       "from it\n"},
      {limit_table_gsl, 'l', 709 - 9.2709357882272716, 1, ""},
      {limit_table_stream, 'l', 703, 1,
       "prog: lognormal log of the largest value 709.12075628597199 is above 709: its largest "
       "values would not be finite\n"},
      {limit_table_gsl, 'g', 1e-6, 1, ""},
      {limit_table_stream, 'g', 9.9e-7, 1,
       "prog: gamma shape 9.9000000000000005e-07 is below 9.9999999999999995e-07: smaller shapes "
       "would lose up to 2^-32/shape of their mean to the grain of the uniforms\n"},
      {limit_table_gsl, 'g', 0.5, 1.4044477616111841e+306, ""},
      {limit_table_stream, 'g', 10, 1.5e305,
       "prog: gamma scale*max(shape,1) 1.4999999999999998e+306 is above 1.4044477616111841e+306: "
       "its largest "
       "values would not be finite\n"},
      {limit_table_gsl, 'w', INFINITY, 1,
       "prog: weibull scale inf is not finite: nothing can be drawn from it\n"},
      {limit_table_gsl, 'w', 1, 0.0043,
       "prog: weibull log of the largest value 720.74953074838652 is above 709: its largest values "
       "would not be finite\n"},
      {limit_table_stream, 'w', 1, 0.005, ""},
      // The power is formed before the scale takes it down: a tiny scale leaves it
      // bounded by itself.
      {limit_table_gsl, 'w', 1e-300, 0.0043,
       "prog: weibull log of the largest unscaled value 720.74953074838652 is above 709: its "
       "largest values would not be finite\n"},
      {limit_table_stream, 'w', 1e-300, 0.0043,
       "prog: weibull log of the largest unscaled value 713.36611253569345 is above 709: its "
       "largest values would not be finite\n"},
      {limit_table_gsl, 'h', 0.0305, 1e-300,
       "prog: pareto log of the largest unscaled value 727.23638616125413 is above 709: its "
       "largest values would not be finite\n"},
      {limit_table_stream, 'h', 0.0305, 1e-300, ""},
      {limit_table_gsl, 'a', 1e-306, 1e-306, ""},
      {limit_table_stream, 'a', 1, 5e-307,
       "prog: beta beta 5.0000000000000001e-307 is below 1e-306: the logs of its gammas would "
       "not be finite\n"},
      {limit_table_stream, 'a', 1e-306, 1e27, ""},
      {limit_table_gsl, 'a', 1e27, 1e27,
       "prog: beta alpha+beta 2e+27 is above 1.2379400392853803e+27: its spread would be lost to "
       "the rounding of doubles\n"},
      {limit_table_gsl, 'c', 0x1p90, 0, ""},
      {limit_table_gsl, 'c', 0x1p91, 0,
       "prog: chi-square degrees of freedom 2.4758800785707605e+27 is above "
       "1.2379400392853803e+27: its spread would be lost to the rounding of doubles\n"},
      {limit_table_stream, 'g', 0x1p91, 1,
       "prog: gamma shape 2.4758800785707605e+27 is above 1.2379400392853803e+27: its spread "
       "would be lost to the rounding of doubles\n"},
      {limit_table_stream, 'w', 1, 0x1p45, ""},
      {limit_table_gsl, 'h', 0x1p46, 1,
       "prog: pareto shape 70368744177664 is above 35184372088832: its spread would be lost to "
       "the rounding of doubles\n"},
      {limit_table_stream, 'c', 2097152, 0, ""},
      {limit_table_stream, 'c', 2097153, 0,
       "prog: chi-square degrees of freedom 2097153 is above 2097152: a value would take more "
       "than 2^21 draws, 1/1024 of the Lehmer cycle\n"},
      {limit_table_stream, 't', 2097151, 0, ""},
      {limit_table_stream, 't', 2097152, 0,
       "prog: student degrees of freedom+1 2097153 is above 2097152: a value would take more "
       "than 2^21 draws, 1/1024 of the Lehmer cycle\n"},
      {limit_table_gsl, 't', 1e300, 0, ""},
      {limit_table_gsl, 'h', 0.032, 1, ""},
      {limit_table_stream, 'h', 0.03, 1,
       "prog: pareto log of the largest value 716.25208657861026 is above 709: its largest "
       "values would not be finite\n"},
      {limit_table_gsl, 'P', 4294967295.0, 0.99, ""},
      {limit_table_gsl, 'P', 4294967296.0, 0.99,
       "prog: pascal n 4294967296 is above 4294967295: GSL takes it as a 32-bit unsigned int\n"},
      {limit_table_stream, 'P', 2097153, 0.99,
       "prog: pascal n 2097153 is above 2097152: a value would take more than 2^21 draws, "
       "1/1024 of the Lehmer cycle\n"},
      {limit_table_stream, 'P', 2097152, 0.5, ""},
      {limit_table_gsl, 'P', 1, 1e-9,
       "prog: pascal -log2 of a bound on P(X>2147483647) 0.55282182367021448 is below 64: a "
       "value above 2147483647 would not have a chance below 2^-64\n"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(refusal(c.table, c.letter, c.a, c.b), c.message)
        << c.letter << " " << c.a << " " << c.b;
}

TEST(LetterLimits, PascalTailBitsBoundTheExactTail) {
  // At n = 1 a Pascal value is geometric: P(X >= m) = q^m exactly, computed in
  // long double. The bound's bits never exceed the exact tail's, and fall short
  // of them by at most log2(e p (m + 1)), the Chernoff bound's slack there.
  const long double m = 2147483648.0L;
  for (double p : {1e-7, 3e-8, 1.5e-8, 1e-9, 0.5}) {
    const long double exact_bits = -m * log1pl(-(long double)p) / logl(2.0L);
    const double bits = limit_pascal_tail_bits(1, p);
    EXPECT_LE(bits, exact_bits) << p;
    EXPECT_GE(bits, exact_bits - log2l(expl(1) * p * (m + 1)) - 1e-6) << p;
  }
  // Below the mean the bound says nothing; more successes need a larger p.
  EXPECT_EQ(limit_pascal_tail_bits(100, 1e-8), 0);
  EXPECT_GT(limit_pascal_tail_bits(2097152, 0.5), 1e9);
  EXPECT_GE(limit_pascal_tail_bits(1, 3e-8), 64);
  EXPECT_LT(limit_pascal_tail_bits(1, 1.5e-8), 64);
}

// The state whose next uniform is u_state / 2147483647: seeds the streams with it
// and steps back once, multiplying by the inverse of 48271 modulo 2^31 - 1.
static int64_t state_before(uint64_t u_state) {
  const uint64_t m = 2147483647;
  uint64_t inverse = 1;
  for (uint64_t e = m - 2, base = 48271; e; e >>= 1, base = base * base % m)
    if (e & 1)
      inverse = inverse * base % m;
  return (int64_t)(u_state * inverse % m);
}

TEST(LetterLimits, StreamLargestValuesAreFiniteAtTheBounds) {
  // The largest uniform gives the largest normal and Weibull value, the smallest
  // the largest Pareto value and the most negative normal.
  const double sd = highest_of(limit_table_stream, "normal standard deviation");
  const struct {
    uint64_t state;
    double (*draw)(double, double);
    double a, b;
  } cases[] = {
      {2147483646, draw_normal, DBL_MAX / 2, sd},
      {1, draw_normal, -DBL_MAX / 2, sd},
      {2147483646, draw_lognormal, 709 - 6.1207562859719404, 1},
      {2147483646, draw_weibull, DBL_MAX / 1e10,
       log(21.487562597358306) / (709 - log(DBL_MAX / 1e10))},
      {1, draw_pareto, 21.487562597358306 / (709 - log(1e300)), 1e300},
  };
  for (const auto &c : cases) {
    rngs_seed_streams(state_before(c.state));
    const double x = c.draw(c.a, c.b);
    EXPECT_TRUE(isfinite(x)) << c.state << " " << c.a << " " << c.b;
    EXPECT_GT(fabs(x), 1e300) << c.state << " " << c.a << " " << c.b;
  }
  rngs_seed_streams(state_before(1));
  EXPECT_EQ(rngs_next(), 1 / 2147483647.0);
}

TEST(LetterLimits, StreamPowersAreFiniteAtTheirBoundsUnderATinyScale) {
  // Weibull's and Pareto's draws form the power of the extreme uniform first:
  // at the smallest shape the limits let through, it is finite however small
  // the scale.
  const double weibull_shape = nextafter(log(21.487562597358306) / 709, INFINITY);
  const double pareto_shape = nextafter(21.487562597358306 / 709, INFINITY);
  rngs_seed_streams(state_before(2147483646));
  const double weibull = draw_weibull(1e-300, weibull_shape);
  rngs_seed_streams(state_before(1));
  const double pareto = draw_pareto(pareto_shape, 1e-300);
  EXPECT_TRUE(isfinite(weibull));
  EXPECT_GT(weibull, 1e7);
  EXPECT_TRUE(isfinite(pareto));
  EXPECT_GT(pareto, 1e7);
}
