// group_rules.h - the whole-line path's rules decided for a whole group of up
// to 64 bytes at once (whole_lines.h holds the rule every fast path keeps: it
// only ever accepts). Each spec becomes, once per run, a rule on the class masks
// of byte_masks.h that holds for all the fields under it in a group together:
// many fields under one spec are one rule, so a group costs its rules, not
// its fields. A rule is a sufficient test, taken from the one test of a field
// (scan_test_integer(), scan_test_real()) for the shapes a field is usually
// written in; a group where a rule does not hold, or whose lines are not
// whole lines of the specs' fields, is left to the walk over its fields,
// which decides every shape.
// The fields of a group are told apart without a loop over them: the walk
// gives their starts and ends as bits, paired in order, and the index of the
// first; the k-th start of the group is field (first + k) % count of its line
// once the lines are whole, so each rule's fields are the starts and ends
// that a bit deposit of the rule's repeating pattern of fields picks. The
// fields of a rule are disjoint runs of bits, so their spans are the ends
// less the starts, and a sum carries through a field up to its first byte of
// a class: a test of every field of a rule is a few word operations.
// The walk (whole_lines.cpp) hands over groups that start at a line's or a
// field's start and end before a field they do not hold whole, so that no
// field runs from one into the next. Built for the bit instructions only
// (BYTE_MASK_BIT_INSTRUCTIONS): the walk of the baseline has no rules per group.
#ifndef FIELDPROBE_GROUP_RULES_H
#define FIELDPROBE_GROUP_RULES_H

#include <stdint.h>
#include <string.h>

#include "byte_masks.h"
#include "field_spec.h"

#if defined(BYTE_MASK_BIT_INSTRUCTIONS)
#include <immintrin.h>
#endif

// A count that fields must meet: the digits after the point (no exponent
// there), or the significant digits.
struct group_measure {
  bool significant;        // the significant digits, or the precision
  int32_t count;           // the spec's requirement: n exactly, -n at least
  const uint64_t *fields;  // the fields under it
};

// Counts beyond these are not worth their cost in every group: the walk then
// takes the fields one by one.
inline constexpr int group_most_measures = 8;

// The fields of a family (the integers, the reals) that a part of a rule
// covers: all of them, those of a pattern, or none (no pattern, not all).
struct group_part {
  bool all;
  const uint64_t *fields;
};

// A refusal of integers: the fields of part fail when they are negative (2)
// and not 0 (1), for each sum whose word in outcomes is all ones.
struct group_refusal {
  group_part part;
  uint64_t outcomes[4];
};

// The rules of a run, each a pattern of the fields it covers: bit i of a
// pattern stands for field i % count of a line. A null pattern covers no
// field.
struct group_plan {
  int count;                 // the fields of a line
  const uint64_t *first;     // field 0
  const uint64_t *last;      // field count - 1
  const uint64_t *integers;  // a sign or none, digits
  int refusals;
  group_refusal refusal[4];
  const uint64_t *reals;     // a sign or none, digits with one point or none, a mark after a digit,
                             // a sign or none, digits
  group_part marks_refused;  // reals without an exponent mark
  group_part marks_needed;   // reals with one
  group_part points_needed;  // reals with a point
  group_part points_refused;  // reals without one
  int measures;
  group_measure measure[group_most_measures];
  bool values;       // whether the rules read the classes of the digits 1 to 9 and the minus
                     // (classify_values of byte_masks.h)
  uint64_t *memory;  // the patterns
};

// Makes *plan for the count specs (at least 1). Returns false when a spec has
// no rule (a precision beside an exponent that the notation needs, a count too
// large for a group), the specs have more counts than group_most_measures, or
// the memory cannot be had: the walk then takes every field one by one.
// Release a plan made, whether or not it returned true, with group_plan_free().
bool group_plan_make(group_plan *plan, const field_spec *specs, int count);
void group_plan_free(group_plan *plan);

// Whether the rules of plan cost a group less than the walk over its fields
// does: each count to meet, each refusal of integers, and the first digit of
// significant digits is a test more over the masks, and from three on the
// group costs more than its fields (measured: the bench's six-column table,
// with three counts and a refusal, ran 12% slower on them, its rows of eight
// printf values, with two counts, one of them significant digits, 4%; one
// count ran 20 to 60% faster).
bool group_plan_pays(const group_plan *plan);

// The bits of a pattern from field at on (at most count + 1): those of 57
// fields at least, as the group holds 32 starts at most.
inline uint64_t group_pattern(const uint64_t *pattern, int at) {
  uint64_t word;
  memcpy(&word, (const unsigned char *)pattern + at / 8, sizeof word);
  return word >> (at % 8);
}

// The masks of a group as the walk sees it: the starts and ends of its
// fields, paired in order (the byte before the group is white space, and a
// field that the group does not end is not among them), the newlines, and
// the classes of its bytes (bit i for byte i; the classes of the values may
// be left 0 in a group without a field).
struct group_masks {
  uint64_t starts;
  uint64_t ends;
  uint64_t newlines;
  uint64_t digit;
  uint64_t point;
  uint64_t sign;
  uint64_t exponent;
  uint64_t nonzero;
  uint64_t minus;
};

#if defined(BYTE_MASK_BIT_INSTRUCTIONS)

// The ends of the fields from starts to ends (paired, spans their bytes) that
// hold no bit of marks, and, in *first, the first bit of marks in each
// field: from each start the sum carries over the bytes that are not marks
// up to the first mark, or to the end.
BYTE_MASK_BIT_INSTRUCTIONS inline uint64_t group_ends_without(uint64_t spans, uint64_t starts,
                                                              uint64_t ends, uint64_t marks,
                                                              uint64_t *first) {
  const uint64_t carried = (spans & ~marks) + starts;
  *first = carried & marks;
  return carried & ends;
}

// bits, and each of them moved up by 1 to count - 1 places (count at least 1).
BYTE_MASK_BIT_INSTRUCTIONS inline uint64_t group_smear(uint64_t bits, int count) {
  int covered = 1;
  for (; 2 * covered <= count; covered *= 2)
    bits |= bits << covered;
  if (covered < count)
    bits |= bits << (count - covered);
  return bits;
}

// The ends of the fields of part from field at on, family_ends those of its
// family in the group.
BYTE_MASK_BIT_INSTRUCTIONS inline uint64_t group_part_ends(const group_part *part, int at,
                                                           const group_masks *m,
                                                           uint64_t family_ends) {
  if (part->all)
    return family_ends;
  return part->fields ? _pdep_u64(group_pattern(part->fields, at), m->ends) : 0;
}

// Whether the integer fields of the group pass, at the field at of the line.
BYTE_MASK_BIT_INSTRUCTIONS inline bool group_integers_pass(const group_plan *plan,
                                                           const group_masks *m, int at) {
  const uint64_t starts = _pdep_u64(group_pattern(plan->integers, at), m->starts);
  const uint64_t ends = _pdep_u64(group_pattern(plan->integers, at), m->ends);
  const uint64_t spans = ends - starts;
  const uint64_t signs = starts & m->sign;
  // Digits only, but for a sign as the first byte that a digit follows.
  if ((spans & ~m->digit) != signs || ((signs << 1) & ends) != 0)
    return false;
  if (plan->refusals == 0)
    return true;
  uint64_t unused;
  const uint64_t not_negative = group_ends_without(spans, starts, ends, signs & m->minus, &unused);
  const uint64_t zero = group_ends_without(spans, starts, ends, m->nonzero, &unused);
  const uint64_t negative = ends & ~not_negative, nonzero = ends & ~zero;
  for (int i = 0; i < plan->refusals; i++) {
    const group_refusal *refusal = &plan->refusal[i];
    const uint64_t failing = (not_negative & zero & refusal->outcomes[0]) |
                             (not_negative & nonzero & refusal->outcomes[1]) |
                             (negative & zero & refusal->outcomes[2]) |
                             (negative & nonzero & refusal->outcomes[3]);
    if ((failing & group_part_ends(&refusal->part, at, m, ends)) != 0)
      return false;
  }
  return true;
}

// Whether the real fields of the group pass, at the field at of the line: in
// the shape the scan takes whole (the bytes that are not digits are a sign
// first, one point, one mark after a digit and before the exponent's digits,
// with a sign right after it), and their counts meeting the specs'.
BYTE_MASK_BIT_INSTRUCTIONS inline bool group_reals_pass(const group_plan *plan,
                                                        const group_masks *m, int at) {
  const uint64_t starts = _pdep_u64(group_pattern(plan->reals, at), m->starts);
  const uint64_t ends = _pdep_u64(group_pattern(plan->reals, at), m->ends);
  const uint64_t spans = ends - starts;
  const uint64_t others = spans & ~m->digit;
  const uint64_t signs = starts & m->sign;
  const uint64_t points = others & m->point;
  const uint64_t marks = others & m->exponent;
  const uint64_t mark_signs = (marks << 1) & m->sign;
  uint64_t first_points, first_marks, unused;
  if ((others & ~(signs | points | marks | mark_signs)) != 0 ||
      group_ends_without(spans, starts, ends, m->digit, &unused) != 0)
    return false;  // another byte, or no digit
  const uint64_t pointless = group_ends_without(spans, starts, ends, points, &first_points);
  const uint64_t markless = group_ends_without(spans, starts, ends, marks, &first_marks);
  const uint64_t exponents = marks << 1;  // the byte after each mark
  if (first_points != points ||
      (marks != 0 &&
       (first_marks != marks || (marks & ~(m->digit << 1)) != 0 ||
        ((exponents & ~m->digit & ~m->sign) | ((exponents & m->sign) << 1 & ~m->digit)) != 0 ||
        (points & ((ends & ~markless) - marks)) != 0)))
    return false;  // two points or marks, a mark without a digit before or after it, a point
                   // after it
  if (((group_part_ends(&plan->marks_refused, at, m, ends) & ~markless) |
       (group_part_ends(&plan->marks_needed, at, m, ends) & markless) |
       (group_part_ends(&plan->points_needed, at, m, ends) & pointless) |
       (group_part_ends(&plan->points_refused, at, m, ends) & ~pointless)) != 0)
    return false;
  const uint64_t mantissa_ends = marks | markless;
  for (int i = 0; i < plan->measures; i++) {
    const group_measure *measure = &plan->measure[i];
    const uint64_t pattern = group_pattern(measure->fields, at);
    const uint64_t ends_of = _pdep_u64(pattern, m->ends);
    if (ends_of == 0)
      continue;
    const uint64_t starts_of = _pdep_u64(pattern, m->starts);
    const int32_t count = measure->count;
    if (!measure->significant) {
      // The fields have one point, and no exponent: the digits after it.
      const uint64_t points_of = points & (ends_of - starts_of);
      if (count > 0 ? points_of != ends_of >> (count + 1)
                    : (group_smear(points_of << 1, -count) & ends_of) != 0)
        return false;
      continue;
    }
    // Counted from the first digit, which must be 1 to 9, to the mantissa's
    // end, with the points taken out of both.
    const uint64_t signs_of = starts_of & m->sign;
    uint64_t firsts = (starts_of & ~signs_of) | (signs_of << 1);
    uint64_t mantissa_ends_of = mantissa_ends & ((ends_of - starts_of) | ends_of);
    if ((firsts & ~m->nonzero) != 0)
      return false;
    if (points != 0) {
      firsts = _pext_u64(firsts, ~points);
      mantissa_ends_of = _pext_u64(mantissa_ends_of, ~points);
    }
    if (count > 0 ? (firsts << count) != mantissa_ends_of
                  : (group_smear(firsts, -count) & mantissa_ends_of) != 0)
      return false;
  }
  return true;
}

// Whether the group's lines are whole lines of the plan's fields and all its
// fields pass their rules, with *field the index in its line of the group's
// first field (0 to count: count when the line has them all) and bytes
// whether the line holds a byte before the group. Then *field is the index
// of the field after the group's last (0 after a newline); otherwise the walk
// takes the group's fields one by one from *field, which is kept.
BYTE_MASK_BIT_INSTRUCTIONS inline bool group_take(const group_plan *plan, const group_masks *m,
                                                  int *field, bool bytes) {
  const int at = *field == plan->count ? 0 : *field;
  const uint64_t events = m->starts | m->newlines;
  // The events in order, as bits: each start and newline beside the one
  // before it. A line's first field follows a newline (or the group's start
  // when its line has no field yet); a newline follows a line's last field,
  // or ends an empty line: a newline right after a newline (or at the
  // group's start when its line has no byte yet). Then any other field
  // follows a field, as the fields are counted on from a line's first.
  const uint64_t newlines = _pext_u64(m->newlines, events);
  const uint64_t firsts = _pext_u64(_pdep_u64(group_pattern(plan->first, at), m->starts), events);
  const uint64_t lasts = _pext_u64(_pdep_u64(group_pattern(plan->last, at), m->starts), events);
  const uint64_t after_newline = (newlines << 1) | (*field == 0);
  const uint64_t after_last = (lasts << 1) | (*field == plan->count);
  const uint64_t empty = _pdep_u64(newlines & after_newline, events);
  if ((firsts & ~after_newline) | (newlines & ~after_last & ~after_newline) |
      (empty & ~((m->newlines << 1) | (uint64_t)!bytes)))
    return false;
  if (m->starts != 0 && ((plan->integers && !group_integers_pass(plan, m, at)) ||
                         (plan->reals && !group_reals_pass(plan, m, at))))
    return false;
  if (m->newlines == 0) {
    *field += __builtin_popcountll(m->starts);
  } else {
    const int last_newline = 63 - __builtin_clzll(m->newlines);
    *field = __builtin_popcountll(m->starts & (~(uint64_t)1 << last_newline));
  }
  return true;
}

#endif  // BYTE_MASK_BIT_INSTRUCTIONS

#endif  // FIELDPROBE_GROUP_RULES_H
