// line_check.h - the checker's run over its input: the exact line loop of
// fieldprobe, byte by byte through line_input.h with the field checks of
// field_check.h, and the whole-line path of whole_lines.h before it at the
// start of every line (that header states the rule every fast path keeps).
// A line is in one of three states: empty, between fields, or just after a
// field (a byte there is glued to the field before it).
#ifndef FIELDPROBE_LINE_CHECK_H
#define FIELDPROBE_LINE_CHECK_H

#include <stddef.h>
#include <stdio.h>

#include "byte_masks.h"
#include "field_spec.h"

// How one run reads and checks; every choice gives the same bytes, messages
// and status. The program runs with the fastest masks of the processor and
// the default block; the tests, the fuzz target and the benchmarks try each.
struct fieldprobe_settings {
  const byte_mask_ops *masks;  // null: the exact path
  size_t read_block_size;      // bytes asked of the input at a time; 0 for the default
};

// Checks in line by line against the count specs parsed from words (count at
// least 1), copying each accepted line to out, with settings. Returns 0 at the
// end of input when everything has passed, after flushing out; every failure
// (a field or line, a read error, a failed write to out) writes its message on
// standard error and ends the run through end_process() with status 1.
int fieldprobe_check(FILE *in, FILE *out, const field_spec *specs, char *const *words, int count,
                     const fieldprobe_settings *settings);

#endif  // FIELDPROBE_LINE_CHECK_H
