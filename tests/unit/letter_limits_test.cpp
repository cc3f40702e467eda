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
      {limit_table_gsl, 'p', -1e300, 0, ""},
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
