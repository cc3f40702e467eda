// group_rules.cpp - the rules of a run's specs, made once before the first
// line: from each spec's outcomes under the one test of a field, the
// patterns of the fields that each part of a rule covers, one pattern for
// all the fields that share it.
#include "group_rules.h"

#include <stdlib.h>
#include <string.h>

#include "field_scan.h"

// The most digits a count of a group may require: a field that lies in its
// group is shorter than 64 bytes, and a count is a shift of the masks.
static const int most_count = 48;

// The patterns of a plan, in the order of its members; the measures' follow.
enum pattern_of {
  pattern_first,
  pattern_last,
  pattern_integers,
  pattern_refused,  // four of them
  pattern_reals = pattern_refused + 4,
  pattern_marks_refused,
  pattern_marks_needed,
  pattern_points_needed,
  pattern_points_refused,
  pattern_measures,
};

// All the patterns of a plan being made, in the order of pattern_of.
static const int pattern_count = pattern_measures + group_most_measures;
struct pattern_set {
  uint64_t *memory;  // the plan's
  size_t words;      // of each pattern: count + 64 bits, and a word more for the reads of
                     // group_pattern() at count
  int count;         // the fields of a line
  bool used[pattern_count];
};

static uint64_t *pattern_bits(pattern_set *set, int which) {
  return set->memory + (size_t)which * set->words;
}

// Sets the bits of field (the bits i with i % count == field) in pattern which.
static void mark_field(pattern_set *set, int which, int field) {
  uint64_t *pattern = pattern_bits(set, which);
  for (size_t bit = (size_t)field; bit < 64 * set->words; bit += (size_t)set->count)
    pattern[bit / 64] |= (uint64_t)1 << (bit % 64);
  set->used[which] = true;
}

// Pattern which, or null when it covers no field.
static const uint64_t *used_pattern(pattern_set *set, int which) {
  return set->used[which] ? pattern_bits(set, which) : nullptr;
}

// Whether patterns a and b are the same.
static bool same_pattern(pattern_set *set, const uint64_t *a, const uint64_t *b) {
  return memcmp(a, b, set->words * sizeof(uint64_t)) == 0;
}

// Pattern which as a part of the fields of pattern family: all of them when
// the two are the same.
static group_part part_of(pattern_set *set, int which, int family) {
  if (!set->used[which])
    return {false, nullptr};
  return {same_pattern(set, pattern_bits(set, which), pattern_bits(set, family)),
          pattern_bits(set, which)};
}

// The index among the measures of the plan of the count of a kind, added when
// new; -1 when there are as many as a plan holds.
static int measure_of(group_plan *plan, bool significant, int32_t count) {
  for (int i = 0; i < plan->measures; i++)
    if (plan->measure[i].significant == significant && plan->measure[i].count == count)
      return i;
  if (plan->measures == group_most_measures)
    return -1;
  plan->measure[plan->measures] = {significant, count, nullptr};
  return plan->measures++;
}

bool group_plan_make(group_plan *plan, const field_spec *specs, int count) {
  *plan = {};
  plan->count = count;
  pattern_set set = {nullptr, (size_t)count / 64 + 3, count, {}};
  set.memory = (uint64_t *)calloc((size_t)pattern_count * set.words, sizeof(uint64_t));
  plan->memory = set.memory;
  if (!set.memory)
    return false;
  mark_field(&set, pattern_first, 0);
  mark_field(&set, pattern_last, count - 1);
  for (int i = 0; i < count; i++) {
    const field_spec *spec = &specs[i];
    if (spec->family == family_skip)
      continue;
    if (spec->family == family_integer) {
      mark_field(&set, pattern_integers, i);
      for (int negative = 0; negative < 2; negative++) {
        for (int nonzero = 0; nonzero < 2; nonzero++) {
          const scan_integer_record scan = {negative != 0, true, nonzero != 0};
          if (scan_test_integer(spec->kind, &scan) != scan_integer_passes)
            mark_field(&set, pattern_refused + 2 * negative + nonzero, i);
        }
      }
      continue;
    }
    const int32_t precision = spec->precision, significant = spec->significant_digits;
    // A precision is measured on fields without an exponent only, where it
    // is the digits after the point: a field without a point has none.
    const bool marks = precision == 0 && spec->kind != kind_fixed;
    const bool marks_needed = spec->kind == kind_scientific || spec->kind == kind_e_format;
    if (precision < -most_count || precision > most_count || significant < -most_count ||
        significant > most_count || (marks_needed && !marks)) {
      group_plan_free(plan);
      return false;
    }
    mark_field(&set, pattern_reals, i);
    if (!marks)
      mark_field(&set, pattern_marks_refused, i);
    if (marks_needed)
      mark_field(&set, pattern_marks_needed, i);
    if (precision != 0 || spec->kind == kind_fixed)
      mark_field(&set, pattern_points_needed, i);
    if (spec->kind == kind_scientific)
      mark_field(&set, pattern_points_refused, i);
    for (int significance = 0; significance < 2; significance++) {
      const int32_t required = significance ? significant : precision;
      if (required == 0)
        continue;
      const int measure = measure_of(plan, significance != 0, required);
      if (measure < 0) {
        group_plan_free(plan);
        return false;
      }
      mark_field(&set, pattern_measures + measure, i);
    }
  }
  plan->first = used_pattern(&set, pattern_first);
  plan->last = used_pattern(&set, pattern_last);
  plan->integers = used_pattern(&set, pattern_integers);
  // The refusals, one for each pattern of the outcomes refused.
  for (int sum = 0; sum < 4; sum++) {
    if (!set.used[pattern_refused + sum])
      continue;
    int i = 0;
    while (i < plan->refusals && !same_pattern(&set, plan->refusal[i].part.fields,
                                               pattern_bits(&set, pattern_refused + sum)))
      i++;
    if (i == plan->refusals)
      plan->refusal[plan->refusals++] = {part_of(&set, pattern_refused + sum, pattern_integers),
                                         {}};
    plan->refusal[i].outcomes[sum] = ~(uint64_t)0;
  }
  plan->reals = used_pattern(&set, pattern_reals);
  plan->marks_refused = part_of(&set, pattern_marks_refused, pattern_reals);
  plan->marks_needed = part_of(&set, pattern_marks_needed, pattern_reals);
  plan->points_needed = part_of(&set, pattern_points_needed, pattern_reals);
  plan->points_refused = part_of(&set, pattern_points_refused, pattern_reals);
  for (int i = 0; i < plan->measures; i++) {
    plan->measure[i].fields = pattern_bits(&set, pattern_measures + i);
    plan->values |= plan->measure[i].significant;
  }
  plan->values |= plan->refusals > 0;
  return true;
}

void group_plan_free(group_plan *plan) {
  free(plan->memory);
  *plan = {};
}

bool group_plan_pays(const group_plan *plan) {
  int tests = plan->refusals;
  for (int i = 0; i < plan->measures; i++)
    tests += plan->measure[i].significant ? 2 : 1;
  return tests <= 2;
}
