// letter_limits_test.cpp - the bounds of the limit tables against what they
// stand for, computed apart: the geometric bound in long double, the largest
// exponential means on the largest uniform each generator can give (GSL's own
// exponential routine on a generator that always gives its top word, and
// draw_exponential on the Lehmer state 2147483646, reached by seeding with the
// state one step before it).
#include <float.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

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

TEST(LetterLimits, StreamExponentialMeanBoundIsTheLastMeanWhoseLargestValueIsFinite) {
  // The state before 2147483646 = -1: -1 / 48271 mod M, that is M - 48271^(M-2).
  const uint64_t m = 2147483647;
  uint64_t inverse = 1;
  for (uint64_t e = m - 2, base = 48271; e; e >>= 1, base = base * base % m)
    if (e & 1)
      inverse = inverse * base % m;
  const int64_t before_top = (int64_t)(m - inverse);
  const double mean = highest_of(limit_table_stream, "exponential mean");
  rngs_seed_streams(before_top);
  EXPECT_TRUE(isfinite(draw_exponential(mean)));
  rngs_seed_streams(before_top);
  EXPECT_FALSE(isfinite(draw_exponential(nextafter(mean, INFINITY))));
  rngs_seed_streams(before_top);
  EXPECT_EQ(rngs_next(), 2147483646 / 2147483647.0);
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
      {limit_table_stream, 'p', 1099511627776.0, 0, ""},
      {limit_table_stream, 'p', 1099511627777.0, 0,
       "prog: poisson mean 1099511627777 is above 1099511627776: the rounding of its running sum "
       "would move its counts off the law\n"},
      {limit_table_gsl, 'r', 1099511627777.0, 1, ""},
      {limit_table_stream, 'r', 1e12, 1e294, ""},
      {limit_table_stream, 'r', 1e12, 1e295,
       "prog: erlang n*mean 9.9999999999999999e+306 is above 8.3641610997911636e+306: its largest "
       "values would not be finite\n"},
      {limit_table_gsl, 'e', -1e-300, 0, ""},
      {limit_table_gsl, 'B', 2147483647.0, 0.5, ""},
      {limit_table_stream, 'B', 2147483648.0, 0.5,
       "prog: binomial n 2147483648 is above 2147483647: its counts would not fit 32 bits\n"},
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
