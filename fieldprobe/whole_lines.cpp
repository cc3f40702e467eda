// whole_lines.cpp - the whole-line path: the block's masks in rows, one word
// of 64 bytes after another, and the walk over its fields and lines.
// The walk goes over the groups of 64 bytes in order and takes from each its
// field starts, field ends and newlines as bits, so that a line costs its
// newline and each field its own test, however many lines a group holds and
// however many groups a line spans. A field that lies in its group is tested
// on the group's masks; one that runs into the next group is found and
// tested apart, on a window of the rows from its start, or by the byte
// scans when it is longer than a window.
#include "whole_lines.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "field_masks.h"
#include "field_scan.h"
#include "group_rules.h"
#include "line_input.h"

// The words of a row: a block's groups and the two past its end that the fill
// makes (row_fill.groups), the second word that the window of a bit in the last
// of them reads, and one word to spare.
static const size_t row_words = input_block_capacity / 64 + 4;

// rows[c][g]: class c of the 64 bytes from 64 g on of the bytes last taken.
static uint64_t rows[number_classes][row_words];

// The passes of an integer spec that takes every integer.
static const uint64_t every_integer = 0xf;

// The field of spec in the plan: its measure, and the outcomes of the
// spec's one test over the counts of its usual shape.
static whole_field plan_field_of(const field_spec *spec) {
  whole_field field = {whole_measure_real, {0, 0}, spec};
  int64_t precision;
  switch (spec->family) {
  case family_skip:
    field.measure = whole_measure_skip;
    return field;
  case family_integer:
    field.measure = whole_measure_integer;
    for (int negative = 0; negative < 2; negative++) {
      for (int nonzero = 0; nonzero < 2; nonzero++) {
        const scan_integer_record scan = {negative != 0, true, nonzero != 0};
        if (scan_test_integer(spec->kind, &scan) == scan_integer_passes)
          field.passes[0] |= (uint64_t)1 << (2 * negative + nonzero);
      }
    }
    return field;
  case family_real:
    break;
  }
  if (spec->significant_digits != 0 && spec->precision != 0)
    return field;
  field.measure = spec->significant_digits == 0 ? whole_measure_places : whole_measure_significant;
  for (int point = 0; point < 2; point++) {
    for (int count = 0; count < 64; count++) {
      scan_real_record scan = scan_real_start;
      scan.point_seen = point != 0;
      scan.part_has_digits = true;
      scan.zeros = scan_real_record::nonzero;
      if (field.measure == whole_measure_places) {
        if (!point && count != 0)
          break;  // no decimals without a point
        scan.decimals = count;
        scan.significant = 1;
      } else {
        // The precision is not tested, so neither the decimals nor the
        // exponent's value matter.
        scan.exponent_seen = true;
        scan.significant = count;
      }
      if (scan_test_real(spec, &scan, &precision) == scan_real_passes)
        field.passes[point] |= (uint64_t)1 << count;
    }
  }
  return field;
}

bool whole_lines_plan_make(whole_lines_plan *plan, const field_spec *specs, int count,
                           const byte_mask_ops *masks) {
  whole_field *fields = (whole_field *)malloc(((size_t)count + 1) * sizeof(whole_field));
  *plan = {masks, fields, count, {}, false};
  if (!fields)
    return false;
#if defined(BYTE_MASK_BIT_INSTRUCTIONS)
  // The rules per group need fast bit deposits and extracts, which the
  // processors of AMD before Zen 3 make in microcode: there the walk takes
  // the fields one by one.
  const bool slow_deposits =
      __builtin_cpu_is("amd") && (__builtin_cpu_is("znver1") || __builtin_cpu_is("znver2"));
  plan->grouped = masks->bit_instructions && !slow_deposits &&
                  group_plan_make(&plan->groups, specs, count) && group_plan_pays(&plan->groups);
#endif
  for (int i = 0; i < count; i++)
    fields[i] = plan_field_of(&specs[i]);
  fields[count] = {whole_measure_none, {0, 0}, nullptr};
  return true;
}

void whole_lines_plan_free(whole_lines_plan *plan) {
  group_plan_free(&plan->groups);
  plan->grouped = false;
  free(plan->fields);
  plan->fields = nullptr;
}

// The bits that window() gives exactly: those above them may be 0 in its word.
static const int window_bits = 57;

// The bits of row from bit at on: one word loaded from the byte that holds bit
// at, shifted, so that window_bits bits at least are those of the row and the
// ones above them 0. (The bits of a row lie in the order of the bytes.)
[[gnu::always_inline]] static inline uint64_t window(const uint64_t *row, size_t at) {
  uint64_t word;
  memcpy(&word, (const unsigned char *)row + at / 8, sizeof word);
  return word >> (at % 8);
}

// Whether the field of spec from field to end passes, measured by the byte
// scans: a field longer than a window, or one its masks do not measure.
[[gnu::noinline]] static bool long_field_passes(const field_spec *spec, const unsigned char *field,
                                                const unsigned char *end) {
  switch (spec->family) {
  case family_skip:
    return true;
  case family_integer: {
    scan_integer_record scan;
    return scan_integer_whole(field, end, &scan) &&
           scan_test_integer(spec->kind, &scan) == scan_integer_passes;
  }
  case family_real: {
    scan_real_record scan;
    int64_t precision;
    return scan_real_whole(field, end, &scan) &&
           scan_test_real(spec, &scan, &precision) == scan_real_passes;
  }
  }
  return false;
}

// The classes of the bytes from bit at of the rows on, as window() gives them.
[[gnu::always_inline]] static inline masks_window classes_at(size_t at) {
  return {window(rows[number_digit], at), window(rows[number_point], at),
          window(rows[number_sign], at), window(rows[number_exponent], at)};
}

// Whether the real field of spec from line[start] up to line[end] passes,
// line[0] at bit at of the rows, measured in full from its masks (by the
// byte scans where the masks do not tell) and tested: out of the walk, and
// reading the classes itself, so that the walk keeps its values in
// registers.
[[gnu::noinline]] static bool real_field_in_full(const field_spec *spec, const unsigned char *line,
                                                 size_t at, int start, int end) {
  const masks_window classes = classes_at(at);
  scan_real_record scan = scan_real_start;
  if (!masks_measure_real(line, start, end, &classes, spec->precision != 0,
                          spec->significant_digits != 0, &scan))
    return long_field_passes(spec, line + start, line + end);
  int64_t precision;
  return scan_test_real(spec, &scan, &precision) == scan_real_passes;
}

// Whether the field of plan field from line[start] up to line[end] passes
// (0 <= start < end <= 63: a field in its group, or one carried from an
// earlier group at most window_bits long), line[0] at bit at of the rows, its
// classes (bit i for line[i]) in classes: looked up in the field's passes
// when it is in the usual shape, measured in full otherwise.
[[gnu::always_inline]] static inline bool field_passes(const whole_field *plan_field,
                                                       const unsigned char *line, size_t at,
                                                       int start, int end,
                                                       const masks_window &classes) {
  const whole_measure measure = plan_field->measure;
  if (measure == whole_measure_skip)
    return true;
  const uint64_t others = masks_span(start, end) & ~classes.digit;
  const uint64_t leading_sign = others & classes.sign & ((uint64_t)1 << start);
  if (measure == whole_measure_integer) {
    // A field in another shape than the integers' fails. Whether it is
    // negative and whether a digit is not 0 are measured only where the
    // outcome depends on them (every kind but d).
    const uint64_t passes = plan_field->passes[0];
    scan_integer_record scan;
    return masks_measure_integer(line, start, end, others, leading_sign, passes != every_integer,
                                 &scan) &&
           passes >> (2 * scan.negative + scan.nonzero) & 1;
  }
  const uint64_t point = others & classes.point;
  if (measure == whole_measure_places) {
    // Digits, one point or none, a sign only as the first byte, and a digit
    // before or after the point.
    const int points = point != 0;
    if ((others ^ point ^ leading_sign) == 0 && (point & (point - 1)) == 0 &&
        end - start - (leading_sign != 0) > points)
      return plan_field->passes[points] >> (point ? end - __builtin_ctzll(point) - 1 : 0) & 1;
  } else if (measure == whole_measure_none) {
    return false;
  } else if (measure == whole_measure_significant) {
    // Digits from a digit 1 to 9 on, one point or none, one mark after
    // them, a sign or none, digits.
    const int mantissa = start + (leading_sign != 0);  // its first byte
    const int points = point != 0;
    const uint64_t mark = others & classes.exponent;
    const uint64_t mark_sign = others & classes.sign & (mark << 1);
    if (mark != 0 && (others ^ point ^ mark ^ leading_sign ^ mark_sign) == 0 &&
        (mark & (mark - 1)) == 0 && (point & (point - 1)) == 0 && point < mark &&
        line[mantissa] != '0' && line[mantissa] != '.') {
      const int at_mark = __builtin_ctzll(mark);
      if (end > at_mark + 1 + (mark_sign != 0))
        return plan_field->passes[points] >> (at_mark - mantissa - points) & 1;
    }
  }
  return real_field_in_full(plan_field->spec, line, at, start, end);
}

// How far the rows are made: the masks are made as the walk reaches them, a
// few groups at a time and more as lines pass, so that the walk reads them
// and the bytes they stand for while the cache holds both, and a line that
// the walk refuses costs the masks of a few groups only.
struct row_fill {
  const byte_mask_ops *masks;
  const unsigned char *from;
  size_t groups;  // the groups of the bytes from from on, the two past end included
  size_t made;    // the groups made, from the first
  size_t batch;   // the groups the next call makes at least
  bool values;    // whether the classes of classify_values are made too
};

// The groups made at most at once.
static const size_t most_batch = 64;

// Makes the rows up to group last at least.
[[gnu::always_inline]] static inline void rows_up_to(row_fill *fill, size_t last) {
  if (last < fill->made)
    return;
  size_t upto = fill->made + fill->batch;
  if (upto < last + 1)
    upto = last + 1;
  if (upto > fill->groups)
    upto = fill->groups;
  fill->masks->classify_numbers((const char *)fill->from + 64 * fill->made, upto - fill->made,
                                &rows[0][fill->made], row_words);
  if (fill->values)
    fill->masks->classify_values((const char *)fill->from + 64 * fill->made, upto - fill->made,
                                 &rows[0][fill->made], row_words);
  fill->made = upto;
  if (fill->batch < most_batch)
    fill->batch *= 2;
}

// Whether the field of plan field from bit start of the rows up to bit end
// passes, a field that began in an earlier group than its end: on a window
// of the rows from its start, or by the byte scans when it is longer than a
// window.
[[gnu::always_inline]] static inline bool carried_field_passes(const whole_field *field,
                                                               const unsigned char *from,
                                                               size_t start, size_t end) {
  if (end - start > (size_t)window_bits || field->measure == whole_measure_skip)
    return long_field_passes(field->spec, from + start, from + end);
  return field_passes(field, from + start, start, 0, (int)(end - start), classes_at(start));
}

// What walk_groups() stopped at.
struct walk_end {
  size_t line_start;  // the first line not taken
  whole_lines_stop stop;
};

// The walk over the fields and lines from from up to end, the rows made as
// fill says: each group's field starts and ends and newlines in order, with
// the state that runs from one group into the next (the line's fields so
// far, a field not yet ended). Adds the lines it takes to *lines.
[[gnu::always_inline]] static inline walk_end walk_groups(const whole_lines_plan *plan,
                                                          row_fill *fill, size_t size,
                                                          unsigned long *lines) {
  const unsigned char *from = fill->from;
  const whole_field *const fields = plan->fields;
  const int count = plan->count;
  size_t line_start = 0;              // the current line's first byte
  const whole_field *field = fields;  // the next field of the current line
  uint64_t carry = 0;                 // 1 when the byte before the group is not white space
  bool carried = false;               // a field began in an earlier group and has not ended
  size_t carried_from = 0;            // its first byte
  for (size_t group = 0; 64 * group < size; group++) {
    rows_up_to(fill, group);
    const uint64_t spaces = rows[number_space][group];
    const uint64_t others = ~spaces;
    const uint64_t after_other = (others << 1) | carry;
    uint64_t starts = others & ~after_other;
    uint64_t ends = spaces & after_other;
    uint64_t newlines = rows[number_newline][group];
    int last_bit = 63;             // the group's last byte
    if (size - 64 * group < 64) {  // the bytes from size on do not count
      last_bit = (int)(size - 64 * group) - 1;
      const uint64_t live = masks_bits(last_bit + 1);
      starts &= live;
      ends &= live;
      newlines &= live;
    }
    carry = others >> last_bit & 1;
    if (carried) {
      // The field ends at the group's first end, or goes on past it.
      if (ends == 0)
        continue;
      const size_t field_end = 64 * group + (size_t)__builtin_ctzll(ends);
      ends &= ends - 1;
      if (!carried_field_passes(field, from, carried_from, field_end))
        return {line_start, whole_lines_refused};
      field++;
      carried = false;
    }
    // A field that runs on into the next group starts at the group's last
    // start: it is carried, and the fields in the group all have their ends.
    const bool carries = carry && starts != 0;
    const int last_start = carries ? 63 - __builtin_clzll(starts) : 0;
    starts &= ~((uint64_t)carries << last_start);
    const masks_window classes = {rows[number_digit][group], rows[number_point][group],
                                  rows[number_sign][group], rows[number_exponent][group]};
    const unsigned char *bytes = from + 64 * group;
    for (;;) {
      // The fields before the next newline, then the newline.
      const uint64_t before = newlines ? (newlines & -newlines) - 1 : ~(uint64_t)0;
      uint64_t line_starts = starts & before;
      starts &= ~before;
      while (line_starts) {
        const int start = __builtin_ctzll(line_starts);
        line_starts &= line_starts - 1;
        const int field_end = __builtin_ctzll(ends);
        ends &= ends - 1;
        if (!field_passes(field, bytes, 64 * group, start, field_end, classes))
          return {line_start, whole_lines_refused};
        field++;
      }
      if (newlines == 0)
        break;  // after the last newline: the carried field, if any, follows
      const int newline = __builtin_ctzll(newlines);
      const size_t at = 64 * group + (size_t)newline;
      if (field != fields + count) {
        if (field != fields || at != line_start)
          return {line_start, whole_lines_refused};  // a field missing, or white space alone
        // Empty lines, as many as follow each other in the group.
        const uint64_t run = ~(newlines >> newline);
        const int empty = run ? __builtin_ctzll(run) : 64 - newline;
        *lines += (unsigned long)empty;
        line_start = at + (size_t)empty;
        newlines &= ~(uint64_t)0 << (newline + empty - 1) << 1;
        continue;
      }
      ++*lines;
      line_start = at + 1;
      field = fields;
      newlines &= newlines - 1;
    }
    if (carries) {
      if (field->measure == whole_measure_none)
        return {line_start, whole_lines_refused};  // a field more than the specs
      carried = true;
      carried_from = 64 * group + (size_t)last_start;
    }
  }
  return {line_start, whole_lines_open};  // the line goes on past end, or none is left
}

// The walk from from up to end, the rows made as fill says; as
// whole_lines_take(). Inlined into two entries: the baseline's, and the one
// built for the bit instructions (BYTE_MASK_BIT_INSTRUCTIONS: shifts by any
// register, counts of trailing zeros, and-not).
[[gnu::always_inline]] static inline const unsigned char *lines_in(const whole_lines_plan *plan,
                                                                   row_fill *fill,
                                                                   const unsigned char *end,
                                                                   unsigned long *line,
                                                                   whole_lines_stop *stop) {
  unsigned long lines = *line;
  const walk_end walked = walk_groups(plan, fill, (size_t)(end - fill->from), &lines);
  *line = lines;
  *stop = walked.stop;
  return fill->from + walked.line_start;
}

// The end of the field of plan field at from, measured by the plain scans of
// field_scan.h eight bytes at a time, when it ends by white space before end
// and passes; null otherwise.
[[gnu::always_inline]] static inline const unsigned char *word_field_end(const whole_field *field,
                                                                         const unsigned char *from,
                                                                         const unsigned char *end) {
  const field_spec *spec = field->spec;
  switch (spec->family) {
  case family_skip: {
    const unsigned char *at = scan_skip(from);
    return at < end ? at : nullptr;
  }
  case family_integer: {
    scan_integer_record scan = {};
    const unsigned char *at = scan_integer(from, end, &scan);
    if (!at || !scan_is_whitespace(*at) ||
        scan_test_integer(spec->kind, &scan) != scan_integer_passes)
      return nullptr;
    return at;
  }
  case family_real: {
    scan_real_record scan = scan_real_start;
    int64_t precision;
    const unsigned char *at = scan_real(from, end, &scan);
    if (!at || scan_test_real(spec, &scan, &precision) != scan_real_passes)
      return nullptr;
    return at;
  }
  }
  __builtin_unreachable();
}

// The line at from on the word scans: the byte after its newline when it lies
// wholly before end and passes, null otherwise (it fails, it goes on past end,
// or a field is in a shape that only the exact path measures).
static const unsigned char *line_on_words(const whole_lines_plan *plan, const unsigned char *from,
                                          const unsigned char *end) {
  const unsigned char *at = from;
  while (at < end && *at != '\n' && scan_is_whitespace(*at))
    at++;
  if (at >= end || *at == '\n')
    return nullptr;  // a blank line, or the end of the block
  for (int field = 0;;) {
    at = word_field_end(&plan->fields[field], at, end);
    field++;
    if (!at)
      return nullptr;
    // The white space up to the next field or the newline.
    while (*at != '\n') {
      at++;
      if (at >= end)
        return nullptr;
      if (!scan_is_whitespace(*at)) {
        if (field == plan->count)
          return nullptr;  // a field more than the specs
        break;
      }
    }
    if (*at == '\n')
      return field == plan->count ? at + 1 : nullptr;
  }
}

// whole_lines_take() on the word scans, for the masks that are made a byte at
// a time (they cost more than they save there).
static const unsigned char *lines_on_words(const whole_lines_plan *plan, const unsigned char *from,
                                           const unsigned char *end, unsigned long *line,
                                           whole_lines_stop *stop) {
  unsigned long lines = *line;
  const unsigned char *at = from;
  *stop = whole_lines_open;
  while (at < end) {
    if (*at == '\n') {  // an empty line
      at++;
      lines++;
      continue;
    }
    const unsigned char *after = line_on_words(plan, at, end);
    if (!after) {
      if (memchr(at, '\n', (size_t)(end - at)))
        *stop = whole_lines_refused;
      break;
    }
    at = after;
    lines++;
  }
  *line = lines;
  return at;
}

static const unsigned char *lines_baseline(const whole_lines_plan *plan, row_fill *fill,
                                           const unsigned char *end, unsigned long *line,
                                           whole_lines_stop *stop) {
  return lines_in(plan, fill, end, line, stop);
}

#if defined(BYTE_MASK_BIT_INSTRUCTIONS)
BYTE_MASK_BIT_INSTRUCTIONS static const unsigned char *lines_bits(const whole_lines_plan *plan,
                                                                  row_fill *fill,
                                                                  const unsigned char *end,
                                                                  unsigned long *line,
                                                                  whole_lines_stop *stop) {
  return lines_in(plan, fill, end, line, stop);
}

// The bytes a frame of the walk by the rules holds at most: those that
// window() gives exactly, less one.
static const int frame_bytes = window_bits - 1;

// The walk by the rules per group (group_rules.h) from fill's from up to
// size, over frames of frame_bytes that start at a line's or a field's
// start, so that no field runs from one frame into the next: each frame
// ends before the start of a field whose end it does not hold, and the next
// begins there. Adds the lines taken to *lines and returns the first line
// not taken; *undecided says that the rules did not hold there (or a field
// is longer than a frame), and the walk over the fields takes the rest.
BYTE_MASK_BIT_INSTRUCTIONS static walk_end walk_frames(const whole_lines_plan *plan, row_fill *fill,
                                                       size_t size, unsigned long *lines,
                                                       bool *undecided) {
  size_t at = 0;          // the frame's first byte
  size_t line_start = 0;  // the current line's
  int field = 0;          // the index in its line of the frame's first field
  *undecided = false;
  while (at < size) {
    rows_up_to(fill, at / 64 + 1);
    const size_t left = size - at;
    const int bytes = left < (size_t)frame_bytes ? (int)left : frame_bytes;
    const uint64_t live = masks_bits(bytes);
    const uint64_t spaces = window(rows[number_space], at) & live;
    const uint64_t others = ~spaces & live;
    uint64_t starts = others & ~(others << 1);
    const uint64_t ends = spaces & (others << 1);
    const uint64_t newlines = window(rows[number_newline], at) & live;
    if ((newlines & 1) && field == 0 && line_start == at) {
      // Empty lines, as many as follow each other from the frame's start.
      const int empty = __builtin_ctzll(~newlines);
      *lines += (unsigned long)empty;
      at += (size_t)empty;
      line_start = at;
      continue;
    }
    // A field that the frame does not end is the next frame's first.
    int next = bytes;
    if (others >> (bytes - 1) & 1) {
      next = 63 - __builtin_clzll(starts);
      starts &= ~((uint64_t)1 << next);
      if (next == 0 && (ends | newlines) == 0) {
        if (left <= (size_t)frame_bytes)
          break;            // the line goes on past end
        *undecided = true;  // a field longer than a frame
        break;
      }
    }
    // The classes of the values only where a field is (not on empty lines).
    group_masks masks = {starts, ends, newlines, 0, 0, 0, 0, 0, 0};
    if (starts) {
      masks.digit = window(rows[number_digit], at);
      masks.point = window(rows[number_point], at);
      masks.sign = window(rows[number_sign], at);
      masks.exponent = window(rows[number_exponent], at);
      masks.nonzero = window(rows[number_nonzero], at);
      masks.minus = window(rows[number_minus], at);
    }
    if (!group_take(&plan->groups, &masks, &field, line_start < at)) {
      *undecided = true;
      break;
    }
    if (newlines) {
      *lines += (unsigned long)__builtin_popcountll(newlines);
      line_start = at + (size_t)(64 - __builtin_clzll(newlines));
    }
    at += (size_t)next;
  }
  return {line_start, whole_lines_open};
}

// The walk by the rules per group, then the walk over the fields from the
// first line the rules did not take.
BYTE_MASK_BIT_INSTRUCTIONS static const unsigned char *lines_grouped(const whole_lines_plan *plan,
                                                                     row_fill *fill,
                                                                     const unsigned char *end,
                                                                     unsigned long *line,
                                                                     whole_lines_stop *stop) {
  unsigned long lines = *line;
  bool undecided;
  const walk_end framed = walk_frames(plan, fill, (size_t)(end - fill->from), &lines, &undecided);
  *line = lines;
  *stop = framed.stop;
  if (!undecided)
    return fill->from + framed.line_start;
  const unsigned char *rest = fill->from + framed.line_start;
  row_fill again = {fill->masks, rest, (size_t)(end - rest) / 64 + 2, 0, 4, false};
  return lines_in(plan, &again, end, line, stop);
}
#endif

const unsigned char *whole_lines_take(const whole_lines_plan *plan, const unsigned char *from,
                                      const unsigned char *end, unsigned long *line,
                                      whole_lines_stop *stop) {
  if (!plan->masks->wide)
    return lines_on_words(plan, from, end, line, stop);
  row_fill fill = {plan->masks, from, (size_t)(end - from) / 64 + 2,
                   0,           4,    plan->grouped && plan->groups.values};
#if defined(BYTE_MASK_BIT_INSTRUCTIONS)
  if (plan->grouped)
    return lines_grouped(plan, &fill, end, line, stop);
  if (plan->masks->bit_instructions)
    return lines_bits(plan, &fill, end, line, stop);
#endif
  return lines_baseline(plan, &fill, end, line, stop);
}
