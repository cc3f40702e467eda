// whole_lines.h - the whole-line path of fieldprobe: the lines of an input
// block checked at once from the byte masks of byte_masks.h, made once per
// block, and accepted together.
// The rule of every fast path of the checker: it gives the bytes of the exact
// path (line_check.h reading through line_input.h with field_check.h), the
// same standard output, standard error and status, for every input read in
// blocks of every size. So a fast path only ever accepts: a line it takes is
// one the exact path passes, and every other line (one that fails, one it
// cannot decide) is left to the exact path, which alone writes messages. The
// other headers of the fast path (field_masks.h, byte_masks.h, line_check.h)
// point here.
// A line is taken when its newline lies in the block: lines of any length and
// any number of fields, their field starts, field ends and newlines taken from
// the masks of each 64-byte group in turn, made a few groups ahead of the
// walk; each field is decided by the one test of field_scan.h, looked up for
// its usual shapes, measured from its masks (field_masks.h) or by the byte
// scans of field_scan.h otherwise. Beside the bit instructions, where each
// spec has a rule for a whole group of fields (group_rules.h), the lines are
// first taken a group of up to 56 bytes at a time by those rules, and from
// the first line they do not take on, field by field. A line whose end the
// block does not hold is left open: the caller reads on (input_read_on()),
// which moves it whole to the block's start, and takes it from there.
// State: the masks of the block, module-wide scratch made anew by each call.
// Each plan owns the memory of its fields and of its rules per group.
#ifndef FIELDPROBE_WHOLE_LINES_H
#define FIELDPROBE_WHOLE_LINES_H

#include <stddef.h>
#include <stdint.h>

#include "byte_masks.h"
#include "field_spec.h"
#include "group_rules.h"

// How the whole-line path measures a field. A field in the usual shape of
// its spec's numbers has one count that, with whether it holds a point,
// decides the spec's one test (scan_test_integer() or scan_test_real() of
// field_scan.h): the plan asks the test once for every count (passes), and
// the path looks the outcome up. A field in any other shape is measured in
// full and tested.
enum whole_measure : unsigned char {
  whole_measure_skip,
  whole_measure_integer,      // a sign or none, digits: bit 2 negative + nonzero of passes[0]
  whole_measure_places,       // a real spec without significant digits: a sign or none,
                              // digits, a point or none, digits; bit decimals of passes[point]
  whole_measure_significant,  // a real spec without a precision: a sign or none, a digit from 1
                              // to 9, digits, a point or none, digits, a mark, a sign or none,
                              // digits; bit digits of the mantissa of passes[point]
  whole_measure_real,         // precision and significant digits: measured in full
  whole_measure_none,         // after the last spec: a field there is one more than the specs
};

// One field of the plan.
struct whole_field {
  whole_measure measure;
  uint64_t passes[2];
  const field_spec *spec;
};

// What the whole-line path needs of one run, made once before the first line.
struct whole_lines_plan {
  const byte_mask_ops *masks;  // the path of the masks
  whole_field *fields;         // one per spec, count of them, then one of whole_measure_none
  int count;
  group_plan groups;  // the rules per group (group_rules.h)
  bool grouped;       // whether the walk tries them: beside the bit instructions, when
                      // every spec has a rule
};

// Makes *plan for the count specs (at least 1) and the masks' path masks.
// Returns false when its memory cannot be had (the exact path then takes
// every line); release a plan made, whether or not it had its memory, with
// whole_lines_plan_free(), which may be called again on the plan freed.
bool whole_lines_plan_make(whole_lines_plan *plan, const field_spec *specs, int count,
                           const byte_mask_ops *masks);
void whole_lines_plan_free(whole_lines_plan *plan);

// What whole_lines_take() stopped at.
enum whole_lines_stop {
  whole_lines_open,     // a line that goes on past end (or none: from reached end)
  whole_lines_refused,  // a line it does not take: for the exact path
};

// Takes the whole lines from from on, up to end, that pass, and returns the
// first one it does not take (from when it takes none); adds the lines taken
// to *line and says in *stop why it stopped. Requires from to start a line,
// and the input block's margin after end (line_input.h). Reads nothing and
// records nothing.
const unsigned char *whole_lines_take(const whole_lines_plan *plan, const unsigned char *from,
                                      const unsigned char *end, unsigned long *line,
                                      whole_lines_stop *stop);

#endif  // FIELDPROBE_WHOLE_LINES_H
