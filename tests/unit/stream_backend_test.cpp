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
#include <vector>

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

// The draw budget of -d. The draws a value takes are found from the states of
// stream 0, which a writer notes at every value, by stepping std::minstd_rand
// from one to the next.
static std::vector<int64_t> state_at_value;

static void note_state(FILE *, const void *) { state_at_value.push_back(rngs_state()); }

// Returns the draws of the values of a trace of count values of the request on
// seed 5: the draws of the first i + 1 values at index i.
static std::vector<uint64_t> draws_of_values(const request &r, uint64_t count) {
  state_at_value.clear();
  trace_of(note_state, count, r.letter, r.first, r.second, 5);
  std::vector<uint64_t> taken;
  std::minstd_rand stream(5);
  uint_fast32_t state = 5;
  uint64_t draws = 0;
  for (int64_t at : state_at_value) {
    for (; (int64_t)state != at && draws < 100000000; draws++)
      state = stream();
    taken.push_back(draws);
  }
  return taken;
}

// What generate_trace_within() returned and wrote for a request on seed 5, and
// whether stream 0 moved.
struct budget_run {
  int status;
  std::string trace;
  bool moved;
};

static budget_run run_within(uint64_t count, char letter, double first, double second,
                             uint64_t budget) {
  const trace_letter *entry = trace_find_letter(letter);
  char *text = nullptr;
  size_t size = 0;
  FILE *mem = open_memstream(&text, &size);
  const int64_t before = rngs_state();
  budget_run result;
  result.status = generate_trace_within(
      "korvel-drawseq", mem, entry->kind == trace_whole ? write_binary_int : write_binary_double,
      count, entry, first, second, 5, budget);
  result.moved = rngs_state() != before;
  fclose(mem);
  result.trace.assign(text, size);
  free(text);
  return result;
}

// The letters whose values take a fixed number of draws, that number as
// variates.h states it, and those whose draws vary: between them every letter
// of the table, so that a new letter must say which it is.
struct fixed_draws {
  request r;
  uint64_t per_value;
};
static const fixed_draws fixed_letters[] = {
    {{'u', 2, 3}, 1},     {{'e', 4.5, 0}, 1}, {{'Q', -3, 3}, 1},    {{'G', 0.5, 0}, 1},
    {{'r', 3, 2}, 3},     {{'r', 1, 0.5}, 1}, {{'B', 10, 0.5}, 10}, {{'B', 2.5, 0.5}, 2},
    {{'B', 0.5, 0.5}, 0}, {{'n', 0, 1}, 1},   {{'l', 0, 1}, 1},     {{'w', 2, 0.5}, 1},
    {{'h', 3, 2}, 1},     {{'c', 1, 0}, 1},   {{'c', 30, 0}, 30},   {{'t', 1, 0}, 2},
    {{'t', 30, 0}, 31},   {{'P', 5, 0.4}, 5},
};
static const request varying_letters[] = {{'p', 3.5, 0}, {'p', 40, 0}, {'g', 0.5, 2},
                                          {'g', 3, 1},   {'a', 2, 5},  {'a', 0.5, 0.5}};

TEST(StreamBackendBudget, EveryLetterIsFixedOrVarying) {
  for (const trace_letter &entry : trace_letters) {
    int rows = 0;
    for (const fixed_draws &f : fixed_letters)
      rows += f.r.letter == entry.letter;
    for (const request &v : varying_letters)
      rows += v.letter == entry.letter;
    EXPECT_GT(rows, 0) << "no budget row for letter " << entry.letter;
  }
}

TEST(StreamBackendBudget, FixedDrawsAreTheDrawsTakenAndTheCountTimesThemIsTheBound) {
  const uint64_t count = 7;
  for (const fixed_draws &f : fixed_letters) {
    const request &r = f.r;
    const trace_letter *entry = trace_find_letter(r.letter);
    const trace_writer writer = entry->kind == trace_whole ? write_binary_int : write_binary_double;
    SCOPED_TRACE(testing::Message() << r.letter << " " << r.first << " " << r.second);
    // The draws each value takes, as the value loop without a budget takes them.
    const std::vector<uint64_t> taken = draws_of_values(r, count);
    ASSERT_EQ(taken.size(), count);
    for (uint64_t i = 0; i < count; i++)
      EXPECT_EQ(taken[i], (i + 1) * f.per_value) << "value " << i;

    const uint64_t needed = count * f.per_value;
    const budget_run exact = run_within(count, r.letter, r.first, r.second, needed ? needed : 1);
    EXPECT_EQ(exact.status, 0);
    EXPECT_EQ(exact.trace, trace_of(writer, count, r.letter, r.first, r.second, 5));
    if (needed > 1) {
      const budget_run short_one = run_within(count, r.letter, r.first, r.second, needed - 1);
      EXPECT_EQ(short_one.status, 1);
      EXPECT_EQ(short_one.trace, "");
      EXPECT_FALSE(short_one.moved);  // refused before anything is drawn
    }
    // Output without end is refused under every budget, also where a value
    // draws nothing (B with n below 1).
    const budget_run endless = run_within(0, r.letter, r.first, r.second, 2147483646);
    EXPECT_EQ(endless.status, 1);
    EXPECT_EQ(endless.trace, "");
    EXPECT_FALSE(endless.moved);
  }
}

TEST(StreamBackendBudget, VaryingDrawsStopBeforeTheValueThatPassesTheBudget) {
  const uint64_t count = 60;
  for (const request &r : varying_letters) {
    SCOPED_TRACE(testing::Message() << r.letter << " " << r.first << " " << r.second);
    const std::vector<uint64_t> taken = draws_of_values(r, count);
    ASSERT_EQ(taken.size(), count);
    const std::string whole = trace_of(write_binary_double, count, r.letter, r.first, r.second, 5);
    // A Poisson value X takes X + 1 draws (variates.h), from the documented stream.
    if (r.letter == 'p') {
      uint64_t sum = 0;
      const std::vector<double> values =
          documented_trace(backend_korvel, 'p', r.first, 0, 5, count);
      for (uint64_t i = 0; i < count; i++)
        EXPECT_EQ(taken[i], sum += (uint64_t)values[i] + 1) << "value " << i;
    }
    // Budgets below the first value, at and around each value's end, and past the last.
    std::vector<uint64_t> budgets = {1, taken[0] - 1, taken.back() + 1, 2147483646};
    for (uint64_t i = 0; i < count; i += 7)
      budgets.insert(budgets.end(), {taken[i] - 1, taken[i], taken[i] + 1});
    for (uint64_t budget : budgets) {
      if (budget == 0)
        continue;
      uint64_t fit = 0;
      while (fit < count && taken[fit] <= budget)
        fit++;
      const budget_run got = run_within(count, r.letter, r.first, r.second, budget);
      EXPECT_EQ(got.status, fit < count ? 1 : 0) << "budget " << budget;
      EXPECT_EQ(got.trace, whole.substr(0, fit * sizeof(double))) << "budget " << budget;
    }
    // Without end, the budget alone ends the trace.
    const budget_run endless = run_within(0, r.letter, r.first, r.second, taken[count - 1]);
    EXPECT_EQ(endless.status, 1);
    EXPECT_EQ(endless.trace.substr(0, whole.size()), whole);
  }
}
