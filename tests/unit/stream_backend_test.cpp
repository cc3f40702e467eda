// stream_backend_test.cpp - traces of the stream backend against the formulas of
// variates.h computed on std::minstd_rand's uniforms (same modulus and multiplier
// as stream 0 of rngs: the documented stream of tests/support), formatted by
// printf.
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "backend_trace.h"
#include "documented_trace.h"
#include "rngs.h"
#include "trace.h"

TEST(StreamBackend, EveryLetterFollowsTheFormulasOnMinstdRand) {
  const request requests[] = {
      {'u', 2, 3},
      {'u', -1e6, 732.234},
      {'e', 4.5, 0},
      {'e', -2, 0},
      {'p', 3.5, 0},
      {'p', 40, 0},
      {'p', 0, 0},
      {'r', 3, 2},
      {'r', 1, 0.5},
      {'Q', -3, 3},
      {'Q', 0, 1000000},
      {'Q', -3e9, 3e9},
      {'G', 0.5, 0},
      {'G', 0.01, 0},
      {'G', 2.5, 0},
      {'B', 10, 0.5},
      {'B', 2.5, 0.5},
      {'B', 500, 0.999},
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
      {'P', 5000, 0.999},
  };
  const uint64_t seed = 8473848;
  for (const request &r : requests)
    expect_documented_trace(backend_korvel, r, 2000, seed);
}

TEST(StreamBackend, CountIsExactAndSeedsModuloTheModulusAgree) {
  EXPECT_EQ(trace_of(write_binary_double, 1, 'e', 1, 0, 5).size(), 8u);
  EXPECT_EQ(trace_of(write_binary_int, 3, 'G', 0.5, 0, 5).size(), 12u);
  EXPECT_EQ(trace_of(write_binary_double, 50, 'e', 1, 0, 5),
            trace_of(write_binary_double, 50, 'e', 1, 0, 5 + 2147483647ull));
}

TEST(StreamBackend, EveryLetterOfTheTableIsDrawnInItsKind) { expect_every_letter_in_its_kind(); }

TEST(StreamBackend, PoissonAtMeanZeroWritesZerosAndDrawsNothing) {
  EXPECT_EQ(trace_of(write_text_double, 3, 'p', 0, 0, 5),
            "0.00000000000000\n0.00000000000000\n0.00000000000000\n");
  std::minstd_rand oracle(5);
  EXPECT_EQ(llround(rngs_next() * 2147483647.0), (long long)oracle());  // the seed's first draw
}

TEST(StreamBackend, WideIntegersKeepTheirLow32Bits) {
  // G with p = 1: -infinity saturates to the lowest long, whose low 32 bits are 0.
  EXPECT_EQ(trace_of(write_text_int, 2, 'G', 1, 0, 9), "0\n0\n");
  // Q over the whole range of a long: 2^64 values, each a + truncated U * 2^64.
  std::minstd_rand oracle(9);
  std::string expected;
  for (int i = 0; i < 50; i++) {
    uint64_t offset = (uint64_t)(oracle() / 2147483647.0 * 18446744073709551616.0);
    char line[16];
    snprintf(line, sizeof line, "%d\n", (int32_t)(uint32_t)offset);  // a's low bits are 0
    expected += line;
  }
  EXPECT_EQ(trace_of(write_text_int, 50, 'Q', -1e19, 1e19, 9), expected);
}

TEST(StreamBackend, SeedSumBelow2To63LosesItsTopBitAndOnlyAnOperandAboveTakesTheClock) {
  const uint64_t top = 9223372036854775808u;  // 2^63
  EXPECT_EQ(backend_combine_seed(7, 0), 7u);
  // "abc": no carry
  EXPECT_EQ(backend_combine_seed(1, 4576522355106106619u), 4576522355106106620u);
  EXPECT_EQ(backend_combine_seed(7, 14288603452233802369u), 5065231415379026568u);  // "b.dat"
  EXPECT_EQ(backend_combine_seed(top - 1, 1), 0u);  // exactly 2^63: the front end refuses 0
  EXPECT_EQ(backend_combine_seed(top - 1, 18446744073709551615u), top - 2);  // past 2^64 as well
  // Operands of 2^63 or more stay negative as signed, mix-in or not.
  for (uint64_t operand : {top, top + 5, 18446744073709551615u})
    for (uint64_t mixin : {(uint64_t)0, (uint64_t)3, top, top - 5})
      EXPECT_LT((int64_t)backend_combine_seed(operand, mixin), 0) << operand << " + " << mixin;
}
