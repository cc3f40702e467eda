// group_rules.cpp - the rules of a run's specs, made once before the first
// line: each spec's rule from the one test of a field, the specs that are
// the same sharing one, and the repeating patterns of the fields under each.
#include "group_rules.h"

#include <stdlib.h>
#include <string.h>

#include "field_scan.h"

// The most digits a rule counts: a field that lies in its group is shorter
// than 64 bytes, and a count is a shift of the masks.
static const int most_count = 48;

// The rule of spec into *rule (its pattern apart); false when the spec has
// none: the walk then takes every field one by one.
static bool rule_of(const field_spec *spec, group_rule *rule) {
  *rule = {};
  if (spec->family == family_integer) {
    rule->test = group_test_integer;
    rule->signs = spec->kind != kind_integer;
    for (int negative = 0; negative < 2; negative++) {
      for (int nonzero = 0; nonzero < 2; nonzero++) {
        const scan_integer_record scan = {negative != 0, true, nonzero != 0};
        if (scan_test_integer(spec->kind, &scan) != scan_integer_passes)
          rule->refused[2 * negative + nonzero] = ~(uint64_t)0;
      }
    }
    return true;
  }
  const int32_t precision = spec->precision, significant = spec->significant_digits;
  if (precision < -most_count || precision > most_count || significant < -most_count ||
      significant > most_count)
    return false;
  rule->test = group_test_real;
  rule->precision = precision;
  rule->significant = significant;
  // A precision is measured on fields without an exponent only, where it is
  // the digits after the point: a field without a point has none.
  rule->marks = precision == 0 && spec->kind != kind_fixed;
  rule->point_needed = precision != 0 || spec->kind == kind_fixed;
  rule->mark_needed = spec->kind == kind_scientific || spec->kind == kind_e_format;
  rule->point_refused = spec->kind == kind_scientific;
  return !(rule->mark_needed && !rule->marks);
}

// Whether two specs are the same, and so have one rule.
static bool same_spec(const field_spec *a, const field_spec *b) {
  return a->kind == b->kind && a->precision == b->precision &&
         a->significant_digits == b->significant_digits;
}

bool group_plan_make(group_plan *plan, const field_spec *specs, int count) {
  *plan = {};
  plan->count = count;
  // The rule of each spec, -1 for a skip.
  int *rule_at = (int *)malloc((size_t)count * sizeof(int));
  if (!rule_at)
    return false;
  bool made = true;
  for (int i = 0; i < count && made; i++) {
    rule_at[i] = -1;
    if (specs[i].family == family_skip)
      continue;
    for (int j = 0; j < i && rule_at[i] < 0; j++)
      if (rule_at[j] >= 0 && same_spec(&specs[i], &specs[j]))
        rule_at[i] = rule_at[j];
    if (rule_at[i] >= 0)
      continue;
    if (plan->rules == group_most_rules || !rule_of(&specs[i], &plan->rule[plan->rules])) {
      made = false;
      break;
    }
    rule_at[i] = plan->rules++;
  }
  // The patterns: count + 64 bits, and a word more for the reads of
  // group_pattern() at count.
  const size_t words = (size_t)count / 64 + 3;
  if (made)
    plan->memory = (uint64_t *)calloc((size_t)(plan->rules + 2) * words, sizeof(uint64_t));
  if (made && plan->memory) {
    uint64_t *first = plan->memory, *last = first + words;
    for (int r = 0; r < plan->rules; r++)
      plan->rule[r].fields = plan->memory + (size_t)(r + 2) * words;
    for (size_t bit = 0; bit < 64 * words; bit++) {
      const int i = (int)(bit % (size_t)count);
      const uint64_t set = (uint64_t)1 << (bit % 64);
      first[bit / 64] |= i == 0 ? set : 0;
      last[bit / 64] |= i == count - 1 ? set : 0;
      if (rule_at[i] >= 0)
        plan->memory[(size_t)(rule_at[i] + 2) * words + bit / 64] |= set;
    }
    plan->first = first;
    plan->last = last;
  }
  free(rule_at);
  return made && plan->memory;
}

void group_plan_free(group_plan *plan) {
  free(plan->memory);
  plan->memory = nullptr;
  plan->rules = 0;
}
