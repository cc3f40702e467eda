// variates_test.cpp - how many uniforms each draw_*() routine consumes, found by
// locating the next uniform in std::minstd_rand's sequence (same modulus and
// multiplier as rngs), and the routines' edge values.
#include <math.h>
#include <stdint.h>

#include <random>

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
    ASSERT_EQ(draw_poisson(0), -1);
    ASSERT_EQ(draw_poisson(-2), -1);
    ASSERT_EQ(draw_binomial(10, 0), 0);  // 1 - 0 is above every uniform
    ASSERT_EQ(draw_binomial(10, 1), 10);
    ASSERT_EQ(draw_binomial(0, 0.5), 0);
    ASSERT_EQ(draw_erlang(0, 2), 0.0);
    ASSERT_EQ(draw_exponential(0), 0.0);
    ASSERT_LT(draw_exponential(-1), 0.0);
    ASSERT_EQ(draw_geometric(1), INT64_MIN);  // log(1) is 0: -infinity saturates
    // The logarithm of a uniform is at least about -21.5 and log(1e300) is about 690.8, so the
    // quotient stays above -0.04.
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
