// whole_lines.cpp - the whole-line path: the block's masks in rows, one word
// of 64 bytes after another, and the walk over its lines and fields.
// A line is walked in windows of 57 bytes, each anchored at a byte that
// follows white space (the line's start, a field's start or the white space
// after a field), so that the field starts and ends inside a window are
// found from it alone; a field that goes on past its window anchors the next
// one at its start, and one longer than a window is measured by the byte
// scans.
#include "whole_lines.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "field_masks.h"
#include "field_scan.h"
#include "line_input.h"

// The words of a row: a block's groups, the group past its end, and the
// second word that the window of the last bit reads.
static const size_t row_words = input_block_capacity / 64 + 4;

// rows[c][g]: class c of the 64 bytes from 64 g on of the bytes last taken.
static uint64_t rows[number_classes][row_words];

// The measure of a field of spec.
static field_measure measure_of(const field_spec *spec) {
  switch (spec->family) {
  case family_skip:
    return measure_skip;
  case family_integer:
    return integer_measure(spec->kind);
  case family_real:
    break;
  }
  return real_measure(spec->kind, spec->precision != 0, spec->significant_digits != 0);
}

// The fields of the plan of the run. Here, where a run that fails ends the
// process from inside the loop, its memory is still reachable then, or the
// sanitizer build reports it as leaked; a run that ended early in a process
// that goes on (a fuzzing harness) left it allocated for the next.
static whole_field *plan_fields;

bool whole_lines_plan_make(whole_lines_plan *plan, const field_spec *specs, int count,
                           const byte_mask_ops *masks) {
  free(plan_fields);
  plan_fields = (whole_field *)malloc((size_t)count * sizeof(whole_field));
  whole_field *fields = plan_fields;
  // The clone with the bit instructions only beside the masks of AVX2 and
  // AVX-512, so that the SSE2 and portable paths stay the baseline's.
  bool bits = false;
#if defined(__x86_64__)
  const bool wide_masks =
      masks == byte_mask_ops_of(byte_mask_avx2) || masks == byte_mask_ops_of(byte_mask_avx512);
  bits = wide_masks && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
         __builtin_cpu_supports("popcnt");
#endif
  *plan = {masks, fields, count, bits, false};
  if (!fields)
    return false;
  for (int i = 0; i < count; i++) {
    fields[i] = {measure_of(&specs[i]), &specs[i]};
    plan->reals = plan->reals || specs[i].family == family_real;
  }
  return true;
}

void whole_lines_plan_free(whole_lines_plan *plan) {
  free(plan_fields);
  plan_fields = nullptr;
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

// The first bit of row at or after at that is set, below limit; limit when
// there is none.
static size_t next_bit(const uint64_t *row, size_t at, size_t limit) {
  for (; at < limit; at += window_bits) {
    const uint64_t bits = window(row, at) & field_bits(window_bits);
    if (bits) {
      const size_t found = at + (size_t)__builtin_ctzll(bits);
      return found < limit ? found : limit;
    }
  }
  return limit;
}

// Whether the field of spec from field to end passes, measured by the byte
// scans: a field longer than a window, or one its masks do not measure.
[[gnu::noinline]] static bool long_field_passes(const field_spec *spec,
                                                const unsigned char *field,
                                                const unsigned char *end) {
  switch (spec->family) {
  case family_skip:
    return true;
  case family_integer: {
    integer_scan scan;
    return integer_scan_whole(field, end, &scan) &&
           test_integer(spec->kind, &scan) == integer_passes;
  }
  case family_real: {
    real_scan scan;
    int64_t precision;
    return real_scan_whole(field, end, &scan) && test_real(spec, &scan, &precision) == real_passes;
  }
  }
  return false;
}

// The classes of the bytes from bit at of the rows on, as window() gives them.
[[gnu::always_inline]] static inline field_window classes_at(size_t at) {
  return {window(rows[number_digit], at), window(rows[number_point], at),
          window(rows[number_sign], at), window(rows[number_exponent], at)};
}

// Whether the real field of spec from line[start] up to line[end] passes, its
// classes in classes, when spec is of kind and requires a precision when
// places is set and significant digits when significant is: spec's one test
// with these known, measured from the masks as far as the test reads, or by
// the byte scans where the masks do not tell.
template <field_kind kind, bool places, bool significant>
[[gnu::always_inline]] static inline bool real_field_passes(const field_spec *spec,
                                                            const unsigned char *line, int start,
                                                            int end, const field_window *classes) {
  field_spec known = *spec;
  known.kind = kind;
  if (!places)
    known.precision = 0;
  if (!significant)
    known.significant_digits = 0;
  // The measure of the masks in a record of its own, which stays in
  // registers; the byte scans fill another.
  real_scan scan = real_scan_start;
  if (!real_masks_measure(line, start, end, classes, places, significant, &scan))
    return long_field_passes(spec, line + start, line + end);
  int64_t precision;
  return test_real(&known, &scan, &precision) == real_passes;
}

// Whether the integer field of kind from line[start] up to line[end] passes,
// its digits in digit: the one test of the kind.
template <field_kind kind>
[[gnu::always_inline]] static inline bool integer_field_passes(const unsigned char *line,
                                                               int start, int end,
                                                               uint64_t digit) {
  integer_scan scan;
  // A field not in the one shape of integers fails; d reads no nonzero.
  return integer_masks_measure(line, start, end, digit, kind != kind_integer, &scan) &&
         test_integer(kind, &scan) == integer_passes;
}

// Whether the field of plan field from line[start] up to line[end] passes
// (0 <= start < end < window_bits), its classes in classes.
[[gnu::always_inline]] static inline bool field_passes(const whole_field *plan_field,
                                                       const unsigned char *line, int start,
                                                       int end, const field_window *classes) {
  const field_spec *spec = plan_field->spec;
  const uint64_t digit = classes->digit;
  switch (plan_field->measure) {
  case measure_skip:
    return true;
  case integer_measure(kind_integer):
    return integer_field_passes<kind_integer>(line, start, end, digit);
  case integer_measure(kind_positive):
    return integer_field_passes<kind_positive>(line, start, end, digit);
  case integer_measure(kind_negative):
    return integer_field_passes<kind_negative>(line, start, end, digit);
  case integer_measure(kind_nonnegative):
    return integer_field_passes<kind_nonnegative>(line, start, end, digit);
  case integer_measure(kind_nonpositive):
    return integer_field_passes<kind_nonpositive>(line, start, end, digit);
  case real_measure(kind_real, false, false):
    return real_field_passes<kind_real, false, false>(spec, line, start, end, classes);
  case real_measure(kind_real, false, true):
    return real_field_passes<kind_real, false, true>(spec, line, start, end, classes);
  case real_measure(kind_real, true, false):
    return real_field_passes<kind_real, true, false>(spec, line, start, end, classes);
  case real_measure(kind_real, true, true):
    return real_field_passes<kind_real, true, true>(spec, line, start, end, classes);
  case real_measure(kind_fixed, false, false):
    return real_field_passes<kind_fixed, false, false>(spec, line, start, end, classes);
  case real_measure(kind_fixed, false, true):
    return real_field_passes<kind_fixed, false, true>(spec, line, start, end, classes);
  case real_measure(kind_fixed, true, false):
    return real_field_passes<kind_fixed, true, false>(spec, line, start, end, classes);
  case real_measure(kind_fixed, true, true):
    return real_field_passes<kind_fixed, true, true>(spec, line, start, end, classes);
  case real_measure(kind_scientific, false, false):
    return real_field_passes<kind_scientific, false, false>(spec, line, start, end, classes);
  case real_measure(kind_scientific, false, true):
    return real_field_passes<kind_scientific, false, true>(spec, line, start, end, classes);
  case real_measure(kind_scientific, true, false):
    return real_field_passes<kind_scientific, true, false>(spec, line, start, end, classes);
  case real_measure(kind_scientific, true, true):
    return real_field_passes<kind_scientific, true, true>(spec, line, start, end, classes);
  }
  __builtin_unreachable();
}

// Whether the line of bytes from at to its newline at newline (offsets from
// from, at < newline) passes: one field per spec, each passing.
[[gnu::always_inline]] static inline bool long_line_passes(const whole_lines_plan *plan,
                                                      const unsigned char *from, size_t at,
                                                      size_t newline) {
  int field = 0;
  size_t anchor = at;
  for (;;) {
    const uint64_t spaces = window(rows[number_space], anchor);
    const uint64_t others = ~spaces;
    // The byte before the anchor is white space, or the anchor starts a field.
    const size_t left = newline - anchor;
    const int seen = left < window_bits ? (int)left : window_bits;  // bytes of the line
    uint64_t starts = others & ~(others << 1) & field_bits(seen);
    uint64_t ends = spaces & (others << 1) & field_bits(window_bits);
    bool anchored = false;  // the next window's anchor is set
    while (starts && !anchored) {
      if (field == plan->count)
        return false;  // a field more than the specs
      const int start = __builtin_ctzll(starts);
      if (ends == 0) {  // the field goes on past the window
        anchored = true;
        if (start > 0) {
          anchor += (size_t)start;
          break;
        }
        // The newline at the latest.
        const size_t field_end = next_bit(rows[number_space], anchor + window_bits, newline + 1);
        if (!long_field_passes(plan->fields[field].spec, from + anchor, from + field_end))
          return false;
        field++;
        anchor = field_end;
        break;
      }
      const int end = __builtin_ctzll(ends);
      starts &= starts - 1;
      ends &= ends - 1;
      const field_window classes = classes_at(anchor);
      if (!field_passes(&plan->fields[field], from + anchor, start, end, &classes))
        return false;
      field++;
    }
    if (!anchored) {
      // Every field start of the window is done: the line ends in it, or the
      // window's last byte is white space and the next window follows it.
      if (left <= window_bits)
        return field == plan->count;
      anchor += window_bits;
    }
  }
}

// Whether the line of length bytes from from[at] on, its newline next, passes:
// lines shorter than a window at once, the others by long_line_passes().
// With bit_count (a processor that counts bits in one instruction), the fields
// are counted at once.
[[gnu::always_inline]] static inline bool line_passes(const whole_lines_plan *plan,
                                                      const unsigned char *from, size_t at,
                                                      size_t length, bool bit_count) {
  if (length >= (size_t)window_bits)
    return long_line_passes(plan, from, at, at + length);
  const uint64_t spaces = window(rows[number_space], at);
  const uint64_t others = ~spaces & field_bits((int)length);
  uint64_t starts = others & ~(others << 1);
  uint64_t ends = spaces & (others << 1);
  if (plan->count == 1) {  // one field, as in a trace: no loop
    if (starts == 0 || (starts & (starts - 1)) != 0)
      return false;
    field_window classes = {window(rows[number_digit], at), 0, 0, 0};
    if (plan->reals)
      classes = classes_at(at);
    return field_passes(plan->fields, from + at, __builtin_ctzll(starts), __builtin_ctzll(ends),
                        &classes);
  }
  if (bit_count && __builtin_popcountll(starts) != plan->count)
    return false;  // a field missing, or one more than the specs
  // The classes of real fields only where a spec is of one.
  field_window classes = {window(rows[number_digit], at), 0, 0, 0};
  if (plan->reals)
    classes = classes_at(at);
  const whole_field *field = plan->fields;
  for (const whole_field *last = field + plan->count; field != last; field++) {
    if (!bit_count && starts == 0)
      return false;  // a field missing
    const int start = __builtin_ctzll(starts);
    const int end = __builtin_ctzll(ends);
    starts &= starts - 1;
    ends &= ends - 1;
    if (!field_passes(field, from + at, start, end, &classes))
      return false;
  }
  return bit_count || starts == 0;  // no field more than the specs
}

// The walk over the lines of the rows, from from up to end; as
// whole_lines_take(), the masks made. Compiled twice: for the baseline
// processor, and for one with the bit instructions of the AVX2 generation
// (shifts by any register, counts of trailing zeros and of bits, and-not).
[[gnu::always_inline]] static inline const unsigned char *
lines_in(const whole_lines_plan *plan, const unsigned char *from, const unsigned char *end,
         unsigned long *line, whole_lines_stop *stop, bool bit_count) {
  const size_t size = (size_t)(end - from);
  unsigned long lines = *line;
  size_t at = 0;  // the next line's start
  *stop = whole_lines_open;
  while (at < size) {
    const uint64_t newlines = window(rows[number_newline], at);
    if (newlines & 1) {  // empty lines, as many as the window holds
      size_t run = (size_t)__builtin_ctzll(~newlines | (uint64_t)1 << window_bits);
      if (run > size - at)
        run = size - at;
      at += run;
      lines += run;
      continue;
    }
    const size_t newline = newlines ? at + (size_t)__builtin_ctzll(newlines)
                                    : next_bit(rows[number_newline], at + window_bits, size);
    if (newline >= size)
      break;  // the line goes on past end
    if (!line_passes(plan, from, at, newline - at, bit_count)) {
      *stop = whole_lines_refused;
      break;
    }
    at = newline + 1;
    lines++;
  }
  *line = lines;
  return from + at;
}

// The end of the field of plan field at from, measured by the plain scans of
// field_scan.h eight bytes at a time, when it ends by white space before end
// and passes; null otherwise.
[[gnu::always_inline]] static inline const unsigned char *
word_field_end(const whole_field *field, const unsigned char *from, const unsigned char *end) {
  const field_spec *spec = field->spec;
  switch (spec->family) {
  case family_skip: {
    const unsigned char *at = skip_scan(from);
    return at < end ? at : nullptr;
  }
  case family_integer: {
    integer_scan scan = {};
    const unsigned char *at = scan_integer(from, end, &scan);
    if (!at || !is_whitespace(*at) || test_integer(spec->kind, &scan) != integer_passes)
      return nullptr;
    return at;
  }
  case family_real: {
    real_scan scan = real_scan_start;
    int64_t precision;
    const unsigned char *at = scan_real(from, end, &scan);
    if (!at || test_real(spec, &scan, &precision) != real_passes)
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
  while (at < end && *at != '\n' && is_whitespace(*at))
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
      if (!is_whitespace(*at)) {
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
static const unsigned char *lines_on_words(const whole_lines_plan *plan,
                                           const unsigned char *from, const unsigned char *end,
                                           unsigned long *line, whole_lines_stop *stop) {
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

static const unsigned char *lines_baseline(const whole_lines_plan *plan, const unsigned char *from,
                                           const unsigned char *end, unsigned long *line,
                                           whole_lines_stop *stop) {
  return lines_in(plan, from, end, line, stop, false);
}

#if defined(__x86_64__)
__attribute__((target("bmi,bmi2,popcnt"))) static const unsigned char *
lines_bits(const whole_lines_plan *plan, const unsigned char *from, const unsigned char *end,
           unsigned long *line, whole_lines_stop *stop) {
  return lines_in(plan, from, end, line, stop, true);
}
#endif

const unsigned char *whole_lines_take(const whole_lines_plan *plan, const unsigned char *from,
                                      const unsigned char *end, unsigned long *line,
                                      whole_lines_stop *stop) {
  if (!plan->masks->wide)
    return lines_on_words(plan, from, end, line, stop);
  const size_t groups = (size_t)(end - from) / 64 + 2;
  plan->masks->classify_numbers((const char *)from, groups, &rows[0][0], row_words);
  if (plan->bits)
    return lines_bits(plan, from, end, line, stop);
  return lines_baseline(plan, from, end, line, stop);
}
