// gsl_backend_test.cpp - traces of the GSL backend against GSL called directly
// (the documented stream of tests/support), formatted by printf.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include <gsl/gsl_randist.h>
#include <gsl/gsl_rng.h>
#include <gtest/gtest.h>

#include "backend_trace.h"
#include "documented_trace.h"
#include "trace.h"

TEST(GslBackend, EveryLetterFollowsGslValueForValue) {
  const request requests[] = {
      {'u', 2, 3},
      {'u', -1e6, 732.234},
      {'e', 4.5, 0},
      {'e', -2, 0},
      {'p', 3.5, 0},
      {'p', 40, 0},
      {'p', 1e6, 0},
      {'p', 0, 0},
      {'r', 3, 2},
      {'r', 1, 0.5},
      {'Q', -3, 3},
      {'Q', 0, 1000000},
      {'G', 0.5, 0},
      {'G', 0.01, 0},
      {'G', 2.5, 0},
      {'B', 10, 0.5},
      {'B', 2.5, 0.5},
      {'B', 500, 0.999},
      // The largest Poisson mean and binomial n that the front end lets through;
      // Q ranges of 2^31 numbers and more, whose width an int cannot hold.
      {'p', 4293918720.0, 0},
      {'B', 2147483647, 0.9},
      {'Q', -2147483648.0, 2147483647},
      {'Q', -2e9, 2e9},
      {'Q', 0, 2147483647},
      // The nine further laws, shapes below and above 1, one and many degrees.
      {'n', 0, 1},
      {'n', -3.5, 1e-3},
      {'l', 0, 1},
      {'l', 2, 0.25},
      {'g', 0.5, 2},
      {'g', 7.5, 0.1},
      {'g', 1e-6, 1},
      {'w', 2, 0.5},
      {'w', 1, 3.5},
      {'a', 0.5, 0.5},
      {'a', 2, 5},
      {'a', 1e-306, 1e-306},
      {'c', 1, 0},
      {'c', 30, 0},
      {'t', 1, 0},
      {'t', 30, 0},
      {'h', 3, 2},
      {'h', 0.5, 1},
      {'P', 1, 0.5},
      {'P', 20, 0.3},
      {'P', 4294967295.0, 0.999999},
  };
  const uint64_t seed = 8473848;
  for (const request &r : requests)
    expect_documented_trace(backend_gsl, r, 2000, seed);
}

TEST(GslBackend, CountIsExact) {
  EXPECT_EQ(trace_of(write_binary_double, 1, 'e', 1, 0, 5).size(), 8u);
  EXPECT_EQ(trace_of(write_binary_int, 3, 'G', 0.5, 0, 5).size(), 12u);
}

TEST(GslBackend, EveryLetterOfTheTableIsDrawnInItsKind) { expect_every_letter_in_its_kind(); }

TEST(GslBackend, OutOfRangeIntegersSaturate) {
  // G with p = 1: log(1 - U) / log(1) is -infinity, the lowest int.
  std::string g = trace_of(write_text_int, 2, 'G', 1, 0, 9);
  EXPECT_EQ(g, "-2147483648\n-2147483648\n");
  // Q bounds beyond 32 bits become the ends of the int range, and the values
  // spread over all 2^32 of its numbers: U * 2^32 rounded down, from -2^31.
  gsl_rng *rng = gsl_rng_alloc(gsl_rng_taus2);
  gsl_rng_set(rng, 9);
  std::string expected;
  int below = 0, above = 0;  // values in the lowest and in the highest quarter
  for (int i = 0; i < 100; i++) {
    long long value = (long long)floor(gsl_rng_uniform_pos(rng) * 4294967296.0) - 2147483648LL;
    below += value < -1073741824;
    above += value >= 1073741824;
    expected += std::to_string(value) + "\n";
  }
  gsl_rng_free(rng);
  EXPECT_EQ(trace_of(write_text_int, 100, 'Q', -1e12, 1e12, 9), expected);
  EXPECT_GT(below, 0);
  EXPECT_GT(above, 0);
  // B with a huge n saturates n to the largest unsigned int: the count GSL draws
  // for 2^32 - 1 trials, about 4295 successes at p 1e-6 (2147 for 2^31 - 1).
  rng = gsl_rng_alloc(gsl_rng_taus2);
  gsl_rng_set(rng, 9);
  const int32_t successes = (int32_t)gsl_ran_binomial(rng, 1e-6, 4294967295u);
  gsl_rng_free(rng);
  EXPECT_EQ(trace_of(write_text_int, 1, 'B', 1e300, 1e-6, 9), std::to_string(successes) + "\n");
}

TEST(GslBackend, SeedIsOperandPlusMixinModulo2To64) {
  EXPECT_EQ(backend_combine_seed(7, 0), 7u);
  EXPECT_EQ(backend_combine_seed(1, 4576522355106106619u), 4576522355106106620u);  // "abc"
  EXPECT_EQ(backend_combine_seed(7, 9223372036854775808u), 9223372036854775815u);  // past 2^63
  EXPECT_EQ(backend_combine_seed(18446744073709551615u, 2), 1u);                   // past 2^64
}

TEST(GslBackendDeathTest, SeedZeroIsACheckStop) {
  EXPECT_EXIT(trace_of(write_text_double, 1, 'e', 1, 0, 0), testing::ExitedWithCode(2),
              "generate_trace: check failed: seed != 0\n");
}
