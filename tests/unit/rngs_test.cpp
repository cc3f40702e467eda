// rngs_test.cpp - module rngs against std::minstd_rand (same modulus and
// multiplier) and, for the stream starts, against a C++ engine with the jump
// multiplier 22925.
#include <math.h>
#include <stdint.h>
#include <time.h>

#include <random>

#include <gtest/gtest.h>

#include "rngs.h"

// The state rngs_next() has just stored: its result times the modulus.
static long long next_state() { return llround(rngs_next() * 2147483647.0); }

// stream j starts at 22925^j times stream 0's start, mod 2^31 - 1.
typedef std::linear_congruential_engine<uint_fast32_t, 22925, 0, 2147483647> jump_engine;

// Returns the state stream j starts at after seeding with a seed in 1..2^31 - 2.
static uint_fast32_t stream_start(uint_fast32_t seed, int j) {
  jump_engine jumps(seed);
  uint_fast32_t start = seed;
  for (int i = 0; i < j; i++)
    start = jumps();
  return start;
}

TEST(Rngs, DrawsAgreeWithMinstdRand) {
  rngs_seed_streams(1);
  std::minstd_rand oracle(1);
  for (int i = 1; i < 10000; i++)
    ASSERT_EQ(next_state(), (long long)oracle()) << "draw " << i;
  EXPECT_EQ(next_state(), 399268537);  // the C++ standard's 10000th minstd_rand value
}

TEST(Rngs, SeedsReduceModuloTheModulus) {
  // minstd_rand seeds with s mod 2147483647 as well.
  const int64_t seeds[] = {
      1, 5, 5 + 2147483647LL, 2147483646, 2147483648LL, 123456789012345LL, INT64_MAX};
  for (int64_t seed : seeds) {
    rngs_seed_streams(seed);
    std::minstd_rand oracle((uint_fast32_t)seed);
    for (int i = 0; i < 3; i++)
      EXPECT_EQ(next_state(), (long long)oracle()) << "seed " << seed << " draw " << i;
  }
}

TEST(Rngs, EachStreamStartsWhereThePreviousStandsAfter8367782Draws) {
  const int64_t seed = 987654321;
  rngs_seed_streams(seed);
  std::minstd_rand along(seed);
  for (int j = 1; j <= 2; j++) {
    along.discard(8367782);
    rngs_choose_stream(j);
    std::minstd_rand copy = along;
    EXPECT_EQ(next_state(), (long long)copy()) << "stream " << j;
  }

  rngs_seed_streams(seed);
  for (int j = 1; j < 256; j++) {
    std::minstd_rand first_draw(stream_start(seed, j));
    rngs_choose_stream(j);
    EXPECT_EQ(next_state(), (long long)first_draw()) << "stream " << j;
  }
}

TEST(Rngs, SeedingKeepsTheCurrentStreamAndStreamsAdvanceApart) {
  rngs_seed_streams(1);
  rngs_choose_stream(3);
  rngs_seed_streams(1);
  std::minstd_rand stream3(stream_start(1, 3));
  std::minstd_rand stream0(1);
  EXPECT_EQ(next_state(), (long long)stream3());
  EXPECT_EQ(next_state(), (long long)stream3());
  rngs_choose_stream(0);
  EXPECT_EQ(next_state(), (long long)stream0());
  rngs_choose_stream(3);
  EXPECT_EQ(next_state(), (long long)stream3());
}

TEST(Rngs, StepsSinceAStateAreTheDrawsTakenUpToTheLimit) {
  rngs_seed_streams(1);
  rngs_choose_stream(0);
  const int64_t start = rngs_state();
  EXPECT_EQ(start, 1);
  EXPECT_EQ(rngs_steps_since(start, 0), 0u);  // nothing drawn: 0 even with no room
  for (int i = 0; i < 1000; i++)
    rngs_next();
  std::minstd_rand oracle(1);  // the state 1000 draws on
  oracle.discard(999);
  const int64_t after = (int64_t)oracle();
  EXPECT_EQ(rngs_state(), after);
  struct {
    uint64_t limit, steps;
  } rows[] = {{1000, 1000}, {2000, 1000}, {999, 1000}, {0, 1}, {UINT64_MAX - 1, 1000}};
  for (const auto &row : rows)
    EXPECT_EQ(rngs_steps_since(start, row.limit), row.steps) << "limit " << row.limit;
  // A longer stretch, every step through the same fold as the first thousand.
  for (int i = 0; i < 1000000; i++)
    rngs_next();
  EXPECT_EQ(rngs_steps_since(start, 2000000), 1001000u);
  oracle.discard(1000000 - 1);
  const int64_t later = (int64_t)oracle();
  EXPECT_EQ(rngs_state(), later);
  // Counted on the current stream, and without moving it.
  rngs_choose_stream(9);
  const int64_t on_nine = rngs_state();
  rngs_next();
  rngs_next();
  EXPECT_EQ(rngs_steps_since(on_nine, 10), 2u);
  rngs_choose_stream(0);
  EXPECT_EQ(rngs_state(), later);
}

TEST(Rngs, StreamOneStartsAt22925AndStreamChoiceWraps) {
  struct {
    int chosen;
    int stream;
  } rows[] = {{257, 1}, {-1, 255}, {256, 0}, {511, 255}, {-255, 1}};
  for (const auto &row : rows) {
    rngs_seed_streams(1);
    std::minstd_rand expected(stream_start(1, row.stream));
    rngs_choose_stream(row.chosen);
    EXPECT_EQ(next_state(), (long long)expected()) << "chosen " << row.chosen;
  }
  rngs_seed_streams(1);
  rngs_choose_stream(1);
  EXPECT_EQ(rngs_next(), 22925.0 * 48271 / 2147483647.0);
}

TEST(Rngs, NegativeSeedsComeFromTheClock) {
  for (int64_t seed : {(int64_t)-1, INT64_MIN}) {
    time_t before = time(nullptr);
    rngs_seed_streams(seed);
    time_t after = time(nullptr);
    long long first = next_state();
    long long from_before = (long long)std::minstd_rand((uint_fast32_t)before)();
    long long from_after = (long long)std::minstd_rand((uint_fast32_t)after)();
    EXPECT_TRUE(first == from_before || first == from_after) << "seed " << seed;
  }
}
