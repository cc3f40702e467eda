// fieldprobe.cpp - the body of fieldprobe: the command line, usage(), the
// line loop and the choice of one check per field.
// fieldprobe copies standard input to standard output one accepted line at a
// time and checks that every non-empty line holds one field per spec word, each
// matching its spec. The first violation is reported on standard error with
// the line shown, and ends the run with status 1; the failing line is not
// copied. A line is in one of three states: empty, between fields, or just
// after a field (a byte there is glued to the field before it).
// Two ways through a line: the whole lines of the block that follow a newline
// and whose fields are in their common shapes are taken at once, from the
// byte masks of byte_masks.h by masked_lines_pass() and, for the lines that
// leaves, eight bytes at a time by line_passes(); any other line, and any line
// that fails, goes byte by byte through the cursor of line_input.h and the
// field checks of field_check.h. Every way checks a field with the one
// field_checker chosen for its spec when the spec word is parsed; the messages
// and contexts come only from the last way.
#include "fieldprobe.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "byte_masks.h"
#include "ending.h"
#include "field_check.h"
#include "field_scan.h"
#include "field_spec.h"
#include "line_input.h"

// The usage text. Every spec letter and "+" of the examples is a %c, filled by
// usage() from the same letters that parse_spec() reads.
static const char usage_template[] =
    "usage:  fieldprobe spec1 [spec2 [spec3 [...]]]\n"
    "\n"
    "fieldprobe acts as pipe, checking white space separated fields of input\n"
    "to confirm they match a numerical format.  fieldprobe reads and writes between\n"
    "stdin and stdout, emits detailed error messages on standard error, and exits \n"
    "non-zero if any field fails its formatting spec.\n"
    "\n"
    "Empty lines are ignored, but any line containing data (other than newline) must\n"
    "contain all fields.\n"
    "\n"
    " EXAMPLE SPECS\n"
    " %c    -> skip field (the field must still be valued with some non-whitespace\n"
    "         character); this can be used to skip textual fields of input\n"
    " %c    -> scan a decimal integer, cannot specify further parameters\n"
    " %c    -> scan a decimal integer > 0, cannot specify further parameters\n"
    " %c    -> scan a decimal integer < 0, cannot specify further parameters\n"
    " %c    -> scan a decimal integer >=0, cannot specify further parameters\n"
    " %c    -> scan a decimal integer <=0, cannot specify further parameters\n"
    " %c8  -> require 8 digits of precision (precision refers to values after the\n"
    "         decimal place), permit either fixed or scientific notation\n"
    " %c5  -> require 5 significant digits in scientific notation\n"
    " %c8%c%c4%c -> require 8 or more digits of precision, 4 or more significant digits\n"
    "         in either fixed or scientific notation.\n"
    " %c5   -> require 5 digits of precision in only fixed format\n"
    " %c2%c%c3%c -> require 3 or more digits of precision, 2 or more significant digits\n"
    "         in only scientific notation.\n"
    "\n"
    "Note some SPECS are more mutually exclusive than permissive (eg %c4%c3 permits only\n"
    "0*.0[^0][[:digit:]]{2}).\n"
    "\n";

// Writes the usage text on out and ends the process with status (with status
// 1 and the write error report instead when the text could not be written).
[[noreturn]] static void usage(FILE *out, int status) {
  const int fixed = kind_letters[kind_fixed];
  const int scientific = kind_letters[kind_scientific];
  const int precision = tolower(fixed);
  const int significant = tolower(scientific);
  const int plus = at_least_mark;
  fprintf(out, usage_template, kind_letters[kind_skip], kind_letters[kind_integer],
          kind_letters[kind_positive], kind_letters[kind_negative],
          kind_letters[kind_nonnegative], kind_letters[kind_nonpositive], precision, scientific,
          precision, plus, significant, plus, fixed, scientific, plus, precision, plus, precision,
          significant);
  if (flush_output(out))
    end_process(1);
  end_process(status);
}

// One field's check in its three forms, chosen once per spec from its kind.
struct field_checker {
  // The whole-line path from the masks: the field at line[start] (field_scan.h).
  bool (*masked)(const field_spec *spec, const unsigned char *line, const line_masks *masks,
                 int start, int end);
  // The whole-line path on words: the field at from in the block (field_scan.h).
  const unsigned char *(*passes)(const field_spec *spec, const unsigned char *from,
                                 const unsigned char *end);
  // The byte-by-byte path, with the field's messages (field_check.h).
  void (*check)(const field_spec *spec, unsigned long line, FILE *in);
};

// A spec word as the line loop uses it.
struct field_rule {
  field_spec spec;        // parsed from the word
  field_checker checker;  // chosen for the spec's kind
};

static field_checker checker_for(field_kind kind) {
  if (kind == kind_skip)
    return {skip_field_masked, skip_field_passes, skip_field};
  if (kind <= kind_scientific)
    return {real_field_masked, real_field_passes, check_real_field};
  return {integer_field_masked, integer_field_passes, check_integer_field};
}

// The path of the next runs.
static fieldprobe_path chosen_path = fieldprobe_path_best;

// The masks' functions of path, or null for the paths without masks and a path
// this build or processor lacks.
static const byte_mask_ops *path_ops(fieldprobe_path path) {
  switch (path) {
  case fieldprobe_path_best: {
    // Masks made a byte at a time cost more than the word scans save.
    const byte_mask_ops *best = byte_mask_best();
    return best->wide ? best : nullptr;
  }
  case fieldprobe_path_portable:
    return byte_mask_ops_of(byte_mask_portable);
  case fieldprobe_path_sse2:
    return byte_mask_ops_of(byte_mask_sse2);
  case fieldprobe_path_avx2:
    return byte_mask_ops_of(byte_mask_avx2);
  case fieldprobe_path_avx512:
    return byte_mask_ops_of(byte_mask_avx512);
  default:
    return nullptr;
  }
}

bool fieldprobe_has_path(fieldprobe_path path) {
  return path == fieldprobe_path_exact || path == fieldprobe_path_words || path_ops(path);
}

void fieldprobe_set_path(fieldprobe_path path) {
  chosen_path = path;
}

// The bits of the bytes from shift on in the masks of one class from row[0] on:
// one word loaded from the byte of the row that holds bit shift, and shifted,
// so 57 bytes at least (64 - shift % 8), the bits above them 0. (The bits of
// a row lie in the order of the bytes, as the word tests of field_scan.h take
// the order of the processor to be.)
static inline uint64_t mask_window(const uint64_t *row, unsigned shift) {
  uint64_t word;
  memcpy(&word, (const unsigned char *)row + shift / 8, sizeof word);
  return word >> (shift % 8);
}

// The groups classified at once at most, after the first ones of a run.
static const size_t most_groups = 16;

// A line shorter than 64 bytes has 32 fields at most.
static const int most_masked_fields = 32;

// The family of each field's check, so that the masked path chooses a check by
// a byte, in the order of the fields, without a call through a pointer. Two
// families of real fields have a short test of their own, made for the spec
// words of one requirement: the one that a field in the usual shape meets in a
// few comparisons. A field that the short test does not pass goes through the
// full one (real_field_masked()), which alone may refuse it.
enum masked_family : unsigned char {
  masked_end,  // after the last field
  masked_skip,
  masked_integer,       // kinds U, N, u, n: tried as a sign or none and digits
                        // from a digit 1 to 9 on, then integer_field_masked()
  masked_any_integer,   // kind d: a sign and digits
  masked_real,          // real_field_masked()
  masked_places,        // no significant digits required, a precision required,
                        // fixed notation or either: tried as digits, a point, digits
  masked_significant,   // scientific notation, significant digits required, no
                        // precision: tried as digits from 1 to 9 first, a mark, digits
};

struct masked_field {
  masked_family family;
  // For the short tests: the count passes when count - low <= width, unsigned
  // (a count in a line is below 64, a low bound below 2^31); for the
  // integers, low is 1 for the kinds of values below 0, 0 for the others.
  uint32_t low;
  uint32_t width;
  const field_rule *rule;  // for the full test
};

struct masked_plan {
  int count;                                    // of the fields
  masked_field fields[most_masked_fields + 1];  // up to masked_end
};

// The bounds of a requirement other than 0 (n > 0 exactly n, -n at least n).
static void plan_requirement(int32_t requirement, masked_field *field) {
  field->low = (uint32_t)(requirement < 0 ? -requirement : requirement);
  field->width = requirement < 0 ? 64 : 0;
}

// Fills *plan for the count rules (at most most_masked_fields).
static void plan_masked_fields(const field_rule *rules, int count, masked_plan *plan) {
  for (int i = 0; i < count; i++) {
    const field_spec *spec = &rules[i].spec;
    masked_field *field = &plan->fields[i];
    *field = {masked_skip, 0, 0, &rules[i]};
    if (rules[i].checker.masked == integer_field_masked) {
      field->family = spec->kind == kind_integer ? masked_any_integer : masked_integer;
      field->low = spec->kind == kind_negative || spec->kind == kind_nonpositive;
    } else if (rules[i].checker.masked == real_field_masked) {
      field->family = masked_real;
      if ((spec->kind == kind_real || spec->kind == kind_fixed) && spec->precision != 0 &&
          spec->significant_digits == 0) {
        field->family = masked_places;
        plan_requirement(spec->precision, field);
      } else if (spec->kind == kind_scientific && spec->precision == 0 &&
                 spec->significant_digits != 0) {
        field->family = masked_significant;
        plan_requirement(spec->significant_digits, field);
      }
    }
  }
  plan->count = count;
  plan->fields[count] = {masked_end, 0, 0, nullptr};
}

// The full test of the masks for the field at line[start] of rule, for the
// fields that a short test of masked_lines_in() does not pass: out of its
// loop, and given the masks by value, so that the loop keeps its values in
// registers.
[[gnu::noinline]] static bool field_masked_in_full(const field_rule *rule,
                                                   const unsigned char *line, uint64_t digit,
                                                   uint64_t point, uint64_t sign,
                                                   uint64_t exponent, int start, int end) {
  const line_masks classes = {digit, point, sign, exponent};
  return rule->checker.masked(&rule->spec, line, &classes, start, end);
}

// Whether condition holds, telling the compiler that it usually does: the
// short tests pass the common fields, and the full test's call is then the
// rare path, around which the loop's registers are saved.
[[gnu::always_inline]] static inline bool usually(bool condition) {
  return __builtin_expect(condition, 1);
}

// Stores lines in *line and returns at: the way out of masked_lines_in().
[[gnu::always_inline]] static inline const unsigned char *
lines_taken(const unsigned char *at, unsigned long lines, unsigned long *line) {
  *line = lines;
  return at;
}

// Checks the whole lines from from on that lie before end from the byte masks
// of ops: lines that the window of mask_window() holds (57 bytes at least)
// whose fields are in their common shapes and pass the fields of plan.
// Returns the first line it does not take (from when it takes none) and adds
// the lines it takes to *line. The masks are made as the lines need
// them, a few groups at first and more as lines pass, from the bytes of the
// block, which lie 128 bytes beyond end at least. Reads nothing and records
// nothing.
// Compiled twice: for the baseline processor, and for one that has the bit
// instructions of the AVX2 generation (shifts by a register, bit counts), with
// bit_count set: the fields of a line are then counted at once.
[[gnu::always_inline]] static inline const unsigned char *
masked_lines_in(const masked_plan *plan, const unsigned char *from, const unsigned char *end,
                const byte_mask_ops *ops, unsigned long *line, bool bit_count) {
  // masks[c][i] holds class c of group first + i of the 64-byte groups from
  // from, i below held.
  uint64_t masks[number_classes][most_groups];
  // The count of lines, here where the stores into masks cannot touch it.
  unsigned long lines = *line;
  size_t first = 0;
  size_t held = 0;
  size_t batch = 2;
  // The window of a line that starts before end lies in these groups.
  const size_t groups = ((size_t)(end - from) + 63) / 64 + 1;
  const unsigned char *at = from;
  while (at < end) {
    const size_t offset = (size_t)(at - from);
    const size_t group = offset / 64;
    if (group + 1 >= first + held) {  // the line's window needs the next group
      size_t kept = 0;
      if (group >= first && group < first + held) {
        for (int c = 0; c < number_classes; c++)
          masks[c][0] = masks[c][group - first];
        kept = 1;
      }
      size_t more = groups - (group + kept);
      if (more > batch - kept)
        more = batch - kept;
      ops->classify_numbers((const char *)from + 64 * (group + kept), more, &masks[0][kept],
                            most_groups);
      first = group;
      held = kept + more;
      if (batch <= most_groups / 2)
        batch *= 2;
    }
    const size_t index = group - first;
    const unsigned shift = (unsigned)(offset % 64);
    const uint64_t newlines = mask_window(&masks[number_newline][index], shift);
    const int length = newlines ? __builtin_ctzll(newlines) : 64;
    if (length == 64 || at + length >= end)
      // A longer line than the window holds, or one that goes on past end.
      return lines_taken(at, lines, line);
    if (length == 0) {  // an empty line
      at++;
      lines++;
      continue;
    }
    // The fields: the runs of bytes before the newline that are not white space.
    const uint64_t fields = ~mask_window(&masks[number_space][index], shift) & (newlines - 1);
    uint64_t starts = fields & ~(fields << 1);
    uint64_t ends = (fields << 1) & ~fields;
    const line_masks classes = {mask_window(&masks[number_digit][index], shift),
                                mask_window(&masks[number_point][index], shift),
                                mask_window(&masks[number_sign][index], shift),
                                mask_window(&masks[number_exponent][index], shift)};
    // Each field in turn, from the lowest bits of starts and ends.
    if (bit_count && __builtin_popcountll(starts) != plan->count)  // a field missing or
      return lines_taken(at, lines, line);  // more than the formats: the line fails
    for (const masked_field *plan_field = plan->fields; plan_field->family != masked_end;
         plan_field++) {
      if (!bit_count && starts == 0)
        return lines_taken(at, lines, line);  // a field missing: the line fails
      const int start = __builtin_ctzll(starts);
      const int field_end = __builtin_ctzll(ends);
      starts &= starts - 1;
      ends &= ends - 1;
      const masked_family family = plan_field->family;
      if (family == masked_skip)
        continue;
      const uint64_t others = mask_span(start, field_end) & ~classes.digit;
      const uint64_t leading_sign = classes.sign & ((uint64_t)1 << start);
      if (family == masked_places) {
        // A sign first or none, digits, one point, digits, as many after the
        // point as the precision needs (with them, a digit in the mantissa).
        const uint64_t point = others & classes.point;
        if (usually(point != 0 && (point & (point - 1)) == 0 &&
                    ((others ^ point) & ~leading_sign) == 0 &&
                    (uint32_t)(field_end - __builtin_ctzll(point) - 1) - plan_field->low <=
                        plan_field->width))
          continue;
      } else if (family == masked_significant) {
        // A sign first or none, digits from a digit 1 to 9 on, one mark, a sign
        // or none, digits: the significant digits are the mantissa's.
        const uint64_t mark = others & classes.exponent;
        const uint64_t mark_sign = classes.sign & (mark << 1);
        const int mantissa = start + (leading_sign != 0);
        const int at_mark = __builtin_ctzll(mark | ((uint64_t)1 << 63));
        if (usually(mark != 0 && (mark & (mark - 1)) == 0 &&
                    (others & ~(mark | mark_sign | leading_sign)) == 0 &&
                    field_end > at_mark + 1 + (mark_sign != 0) && at[mantissa] != '0' &&
                    (uint32_t)(at_mark - mantissa) - plan_field->low <= plan_field->width &&
                    at_mark > mantissa))
          continue;
      } else if (family == masked_any_integer) {
        // Digits, and a sign only as the first byte, and at least one digit.
        if (usually((others & ~leading_sign) == 0 && others != mask_span(start, field_end)))
          continue;
        return lines_taken(at, lines, line);
      } else if (family == masked_integer) {
        // Not 0: the sign alone tells the kinds apart.
        const int digits = start + (leading_sign != 0);
        if (usually((others & ~leading_sign) == 0 && digits < field_end && at[digits] != '0' &&
                    (uint32_t)(at[start] == '-') == plan_field->low))
          continue;
      }
      if (!field_masked_in_full(plan_field->rule, at, classes.digit, classes.point, classes.sign,
                                classes.exponent, start, field_end))
        return lines_taken(at, lines, line);
    }
    if (!bit_count && starts != 0)
      return lines_taken(at, lines, line);  // a field more than the formats: the line fails
    at += length + 1;
    lines++;
  }
  return lines_taken(at, lines, line);
}

static const unsigned char *masked_lines_baseline(const masked_plan *plan,
                                                  const unsigned char *from,
                                                  const unsigned char *end,
                                                  const byte_mask_ops *ops, unsigned long *line) {
  return masked_lines_in(plan, from, end, ops, line, false);
}

#if defined(__x86_64__)
__attribute__((target("bmi,bmi2,popcnt"))) static const unsigned char *
masked_lines_bits(const masked_plan *plan, const unsigned char *from, const unsigned char *end,
                  const byte_mask_ops *ops, unsigned long *line) {
  return masked_lines_in(plan, from, end, ops, line, true);
}
#endif

// The function of masked_lines_in() for this processor.
typedef const unsigned char *(*masked_lines_function)(const masked_plan *plan,
                                                      const unsigned char *from,
                                                      const unsigned char *end,
                                                      const byte_mask_ops *ops,
                                                      unsigned long *line);

static masked_lines_function masked_lines_for(const byte_mask_ops *ops) {
#if defined(__x86_64__)
  // The clone with the bit instructions only beside the masks of AVX2 and
  // AVX-512, so that the SSE2 path stays the baseline's.
  if ((ops == byte_mask_ops_of(byte_mask_avx2) || ops == byte_mask_ops_of(byte_mask_avx512)) &&
      __builtin_cpu_supports("bmi2") &&
      __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi"))
    return masked_lines_bits;
#endif
  (void)ops;
  return masked_lines_baseline;
}

// Checks the line at from if it lies wholly before end and its fields are in
// their common shapes: returns the byte after its newline when it passes, or
// null when it fails or only the byte-by-byte path can tell. Reads nothing
// and records nothing.
static const unsigned char *line_passes(const field_rule *rules, int count,
                                        const unsigned char *from, const unsigned char *end) {
  const unsigned char *at = from;
  while (at < end && *at != '\n' && is_whitespace(*at))
    at++;
  if (at >= end || *at == '\n')
    return nullptr;  // an empty or blank line, or the end of the block
  for (int field = 0;;) {
    // A field, ended by a whitespace byte before end: the call of the field's
    // passes(), spelled out for the three there are so that the compiler puts
    // each into this loop (through the pointer, a table takes a sixth longer).
    const field_spec *spec = &rules[field].spec;
    const auto passes = rules[field].checker.passes;
    if (passes == skip_field_passes)
      at = skip_field_passes(spec, at, end);
    else if (passes == integer_field_passes)
      at = integer_field_passes(spec, at, end);
    else if (passes == real_field_passes)
      at = real_field_passes(spec, at, end);
    else
      at = passes(spec, at, end);
    field++;
    if (!at)
      return nullptr;
    // The whitespace up to the next field or the newline.
    while (*at != '\n') {
      at++;
      if (at >= end)
        return nullptr;
      if (!is_whitespace(*at)) {
        if (field == count)
          return nullptr;  // a field more than the line has formats for
        break;
      }
    }
    if (*at == '\n')
      return field == count ? at + 1 : nullptr;
  }
}

// Ends the run after a failed write to out, with common's report.
[[noreturn]] static void end_after_write_error(FILE *out) {
  flush_output(out);
  end_process(1);
}

// Checks in line by line against the count rules made from words, copying
// each accepted line to out (the stream input_start() was given). Returns at
// the end of input when everything has passed; every failure ends the process.
static void check_lines(const field_rule *rules, char *const *words, int count,
                        fieldprobe_path path, FILE *in, FILE *out) {
  const bool whole_lines = path != fieldprobe_path_exact;
  // The masks take no line with more fields than most_masked_fields.
  const byte_mask_ops *ops = count <= most_masked_fields ? path_ops(path) : nullptr;
  static masked_plan plan;
  masked_lines_function masked_lines_pass = masked_lines_baseline;
  if (ops) {
    plan_masked_fields(rules, count, &plan);
    masked_lines_pass = masked_lines_for(ops);
  }
  unsigned long line = 1;
  input_name_line_count(&line);
  int field = 0;  // fields handled on this line: the index of the next one's spec
  bool after_field = false;
  while (input_has_byte(in)) {
    const unsigned char *next = input_next();
    const int c = *next;
    if (c == '\n') {
      input_take(++next);
      if (current_column() != 1 && field != count)
        fail_input(in, "\nfieldprobe error: field %d (%s) not found on line %lu\n", field + 1,
                   words[field], line);
      line++;
      // The whole lines that follow in the block and certainly pass are
      // accepted at once, from the masks where they can tell, else on words;
      // the first other one is read byte by byte.
      const unsigned char *end = input_end();
      while (whole_lines) {
        if (ops)
          next = masked_lines_pass(&plan, next, end, ops, &line);
        const unsigned char *after = line_passes(rules, count, next, end);
        if (!after)
          break;
        next = after;
        line++;
      }
      input_take(next);
      flush_line();
      if (ferror_unlocked(out))
        end_after_write_error(out);
      field = 0;
      after_field = false;
    } else if (is_whitespace(c)) {
      input_take(next + 1);
      after_field = false;
    } else {
      // The messages give the column of the field's first byte, read.
      input_take(next + 1);
      // A byte after the last field is a surplus field before it is a glued one.
      if (field == count)
        fail_input(in, "\nfieldprobe error:%lu:%lu: unknown field encountered\n", line,
                   current_column());
      if (after_field) {
        flush_accepted_lines();
        fprintf(stderr,
                "\nfieldprobe error:%lu:%lu: field %d (%s) is not delimitted by preceding space\n",
                line, current_column(), field + 1, words[field]);
        if (field > 0)
          fprintf(
              stderr,
              "fieldprobe error:%lu:%lu: or the previous field %d (%s) is improperly formatted\n",
              line, current_column(), field, words[field - 1]);
        show_error_context(stderr, in);
        end_process(1);
      }
      after_field = true;
      unread_char(in);  // the field's check reads it again
      rules[field].checker.check(&rules[field].spec, line, in);
      field++;
    }
  }
  // The last line must be complete, unless none of it was read: the input
  // ended after a newline, or was empty.
  if (field != count && (field != 0 || current_column() != 0))
    fail_input(in, "\nfieldprobe error:%lu:%lu: field %d (%s) not found on line\n", line,
               current_column(), field + 1, words[field]);
  flush_line();
  copy_accepted_lines();
}

int fieldprobe_run(int argc, char **argv) {
  guard_standard_descriptors();
  report_program_name = "fieldprobe";  // as in all its messages, whatever it was started as
  if (argc < 2)
    usage(stderr, 1);
  if (strcmp(argv[1], "-h") == 0 || strcmp(argv[1], "--help") == 0)
    usage(stdout, 0);

  const int count = argc - 1;
  char *const *words = argv + 1;
  // Static: a failure ends the process from inside the loop, and the array must
  // still be reachable then, or the sanitizer build reports it as leaked.
  // A run that ended early in a process that goes on (a fuzzing harness) left
  // it allocated.
  static field_rule *rules;
  free(rules);
  rules = (field_rule *)calloc((size_t)count, sizeof(field_rule));
  if (!rules) {
    perror("spec array allocation");
    end_process(1);
  }
  for (int i = 0; i < count; i++) {
    parse_spec(&rules[i].spec, words[i]);
    rules[i].checker = checker_for(rules[i].spec.kind);
  }

  input_start(stdout);
  check_lines(rules, words, count, chosen_path, stdin, stdout);
  if (flush_output(stdout))
    end_process(1);
  input_finish();
  free(rules);
  rules = nullptr;
  return 0;
}
