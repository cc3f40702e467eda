// seeds_test.cpp - the seeds of the replication tools: korvel-drawseq's
// against std::minstd_rand (same modulus and multiplier) and its discard, and
// against the streams of module rngs; gsl-drawseq's against GSL's taus2 itself;
// the seed rules against the programs' documented cases.
#include <math.h>
#include <stdint.h>

#include <algorithm>
#include <random>
#include <vector>

#include <gsl/gsl_rng.h>
#include <gtest/gtest.h>

#include "rngs.h"
#include "seeds.h"

static const uint64_t modulus = 2147483647;

// The state rngs_next() has just stored.
static long long next_state() { return llround(rngs_next() * 2147483647.0); }

// Pearson's correlation of n pairs.
static double correlation(const std::vector<double> &x, const std::vector<double> &y) {
  double n = (double)x.size(), sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  for (size_t i = 0; i < x.size(); i++) {
    sx += x[i], sy += y[i], sxx += x[i] * x[i], syy += y[i] * y[i], sxy += x[i] * y[i];
  }
  return (sxy / n - sx / n * sy / n) /
         sqrt((sxx / n - sx / n * sx / n) * (syy / n - sy / n * sy / n));
}

static std::vector<double> minstd_uniforms(uint64_t seed, int n) {
  std::minstd_rand e((uint_fast32_t)seed);
  std::vector<double> u;
  for (int i = 0; i < n; i++)
    u.push_back(e() / 2147483647.0);
  return u;
}

static std::vector<double> taus2_uniforms(uint64_t seed, int n) {
  gsl_rng *rng = gsl_rng_alloc(gsl_rng_taus2);
  gsl_rng_set(rng, seed);
  std::vector<double> u;
  for (int i = 0; i < n; i++)
    u.push_back(gsl_rng_uniform_pos(rng));
  gsl_rng_free(rng);
  return u;
}

TEST(Seeds, KorvelFirstSeedIsSplitmix64ReducedToTheStates) {
  // splitmix64's published first outputs: 0xe220a8397b1dcdaf from the state 0,
  // 6457827717110365317 from 1234567 (the generator's reference outputs).
  EXPECT_EQ(korvel_first_seed(0), 0xe220a8397b1dcdafu % 2147483646 + 1);
  EXPECT_EQ(korvel_first_seed(1234567), 6457827717110365317u % 2147483646 + 1);
  const uint64_t bases[] = {0, 1, 2147483646, modulus, 2 * modulus, UINT64_MAX};
  for (uint64_t base : bases) {
    uint64_t s = korvel_first_seed(base);
    EXPECT_TRUE(s >= 1 && s < modulus) << base;
    EXPECT_EQ(korvel_replication_seed(base, 0, korvel_seed_spacing), s) << base;
  }
}

TEST(Seeds, KorvelSeedsStandTheSpacingApartInTheSequence) {
  // minstd_rand(s) after discard(k) yields the state k + 1 draws after s.
  const uint64_t bases[] = {123456789, 1, 2147483646};
  const uint64_t spacings[] = {korvel_seed_spacing, 1, 2, 20000};  // discard() steps one by one
  for (uint64_t base : bases)
    for (uint64_t spacing : spacings) {
      std::minstd_rand along((uint_fast32_t)korvel_first_seed(base));
      for (uint64_t i = 1; i <= 2; i++) {
        along.discard(spacing);
        std::minstd_rand copy = along;
        std::minstd_rand from_seed((uint_fast32_t)korvel_replication_seed(base, i, spacing));
        EXPECT_EQ(from_seed(), copy())
            << "base " << base << " spacing " << spacing << " seed " << i;
      }
    }
  EXPECT_EQ(lehmer_jump(1, 8367782), 22925u);             // the jump multiplier of rngs
  EXPECT_EQ(lehmer_product(2147483646, 2147483646), 1u);  // (-1)^2
}

TEST(Seeds, KorvelSeedsAreTheStartsOfTheGeneratorsStreams) {
  const uint64_t bases[] = {123456789, 5, 5 + modulus, (uint64_t)1 << 62, UINT64_MAX};
  for (uint64_t base : bases) {
    rngs_seed_streams((int64_t)korvel_first_seed(base));
    for (int j = 0; j < 256; j++) {
      rngs_choose_stream(j);
      std::minstd_rand first((uint_fast32_t)korvel_replication_seed(base, j, korvel_seed_spacing));
      ASSERT_EQ(next_state(), (long long)first()) << "base " << base << " stream " << j;
    }
    rngs_choose_stream(0);
  }
}

TEST(Seeds, TheKorvelStretchesAreDisjointWithinThePeriod) {
  // 48271 is a primitive root mod 2^31 - 1: no power (M - 1)/p for a prime p of
  // M - 1 = 2 * 3^2 * 7 * 11 * 31 * 151 * 331 gives 1, so the period is M - 1 and
  // the starts, spacing apart, are distinct points with room for the last stretch.
  const uint64_t primes[] = {2, 3, 7, 11, 31, 151, 331};
  for (uint64_t p : primes)
    EXPECT_NE(lehmer_jump(1, (modulus - 1) / p), 1u) << p;
  EXPECT_EQ(lehmer_jump(1, modulus - 1), 1u);
  EXPECT_EQ(korvel_cycle, modulus - 1);
  EXPECT_LE(korvel_seed_limit * korvel_seed_spacing, korvel_cycle);
  EXPECT_GT((korvel_seed_limit + 1) * korvel_seed_spacing, korvel_cycle);
  struct set {
    uint64_t spacing, n;
  } sets[] = {{korvel_seed_spacing, korvel_seed_limit}, {20000, 107374}, {715827882, 3}};
  for (const set &t : sets) {
    std::vector<uint64_t> seeds;
    for (uint64_t i = 0; i < t.n; i++) {
      uint64_t s = korvel_replication_seed(987654321, i, t.spacing);
      ASSERT_TRUE(s >= 1 && s < modulus) << i;
      seeds.push_back(s);
    }
    std::sort(seeds.begin(), seeds.end());
    EXPECT_EQ(std::unique(seeds.begin(), seeds.end()), seeds.end()) << t.spacing;
  }
}

TEST(Seeds, GslSeedsDifferInTheLow32BitsAndAreNeverZero) {
  // taus2's seeding reads only the low 32 bits: seeds 5 and 5 + 2^32 are one stream.
  EXPECT_EQ(taus2_uniforms(5, 4), taus2_uniforms(5 + ((uint64_t)1 << 32), 4));
  const uint64_t bases[] = {123456789, 0, UINT64_MAX};
  for (uint64_t base : bases) {
    std::vector<uint64_t> seeds;
    for (uint64_t i = 0; i < 200000; i++) {
      uint64_t s = gsl_replication_seed(base, i);
      ASSERT_TRUE(s != 0 && s < ((uint64_t)1 << 32)) << "base " << base << " seed " << i;
      seeds.push_back(s);
    }
    std::sort(seeds.begin(), seeds.end());
    EXPECT_EQ(std::unique(seeds.begin(), seeds.end()), seeds.end()) << "base " << base;
  }
  // The index range wraps past 2^32 - 1 without reaching 0.
  for (uint64_t i = gsl_seed_limit - 3; i < gsl_seed_limit; i++)
    EXPECT_NE(gsl_replication_seed(42, i), 0u);
}

TEST(Seeds, NeighbouringSeedsGiveUncorrelatedStreams) {
  // 20000 uniform pairs: a correlation of 0 has a standard deviation of 0.0071.
  const int n = 20000;
  const double bound = 0.04;
  // Related seeds, as a user might pick them, correlate strongly in both.
  EXPECT_GT(correlation(minstd_uniforms(1, n), minstd_uniforms(2, n)), 0.4);
  EXPECT_GT(correlation(taus2_uniforms(7, n), taus2_uniforms(14, n)), 0.4);
  EXPECT_GT(correlation(taus2_uniforms(8, n), taus2_uniforms(16, n)), 0.4);
  for (uint64_t i = 0; i + 1 < 24; i++) {
    uint64_t k0 = korvel_replication_seed(123456789, i, korvel_seed_spacing);
    uint64_t k1 = korvel_replication_seed(123456789, i + 1, korvel_seed_spacing);
    EXPECT_LT(fabs(correlation(minstd_uniforms(k0, n), minstd_uniforms(k1, n))), bound) << i;
    // BASEs in the ratio k: unmixed, their seeds would stand in that ratio too.
    uint64_t b1 = korvel_replication_seed(100, i, korvel_seed_spacing);
    uint64_t b2 = korvel_replication_seed(100 * (i + 2), i, korvel_seed_spacing);
    EXPECT_LT(fabs(correlation(minstd_uniforms(b1, n), minstd_uniforms(b2, n))), bound) << i;
    uint64_t g0 = gsl_replication_seed(123456789, i), g1 = gsl_replication_seed(123456789, i + 1);
    EXPECT_LT(fabs(correlation(taus2_uniforms(g0, n), taus2_uniforms(g1, n))), bound) << i;
  }
}

TEST(Seeds, SeedRulesOfBothPrograms) {
  const uint64_t top = (uint64_t)1 << 63;
  const uint64_t abc = 4576522355106106619u;  // the mix-in of the name abc
  struct row {
    seed_program program;
    uint64_t operand;
    bool x;
    uint64_t mixin;
    seed_outcome outcome;
    uint64_t seed;
    uint64_t state;
  } rows[] = {
      {program_gsl, 1, true, abc, seed_used, abc + 1, 0},
      {program_gsl, 7, false, abc, seed_used, 7, 0},
      {program_gsl, UINT64_MAX, false, 0, seed_used, UINT64_MAX, 0},
      {program_gsl, 0, false, 0, seed_refused, 0, 0},
      {program_gsl, 0 - abc, true, abc, seed_refused, 0, 0},
      {program_korvel, 1, true, abc, seed_used, abc + 1, (abc + 1) % modulus},
      {program_korvel, 5 + modulus, false, 0, seed_used, 5 + modulus, 5},
      {program_korvel, modulus, false, 0, seed_prompt, 0, 0},
      {program_korvel, 2 * modulus, false, 0, seed_prompt, 0, 0},
      {program_korvel, 0, false, 0, seed_refused, 0, 0},
      {program_korvel, 0 - abc, true, abc, seed_clock, 0, 0},  // an operand of 2^63 or more
      {program_korvel, top, false, 0, seed_clock, 0, 0},
      {program_korvel, UINT64_MAX, true, abc, seed_clock, 0, 0},  // -1 with -x: the clock
      // With -x a smaller operand keeps its sum below 2^63 by dropping the top bit.
      {program_korvel, top - 1, true, abc, seed_used, abc - 1, (abc - 1) % modulus},
      {program_korvel, top - abc, true, abc, seed_refused, 0, 0},  // 2^63, that is 0
      {program_korvel, 0 - abc, false, abc, seed_clock, 0, 0},     // -x not given
      {program_korvel, top - abc + modulus, true, abc, seed_prompt, 0, 0},
      {program_korvel, top - 1, false, 0, seed_used, top - 1, (top - 1) % modulus},
  };
  for (const row &r : rows) {
    seed_effect e = seed_effect_of(r.program, r.operand, r.x, r.mixin);
    EXPECT_EQ(e.outcome, r.outcome) << r.program << " " << r.operand << " " << r.x;
    EXPECT_EQ(e.seed, r.seed) << r.program << " " << r.operand << " " << r.x;
    EXPECT_EQ(e.state, r.state) << r.program << " " << r.operand << " " << r.x;
  }
}
