// line_check.cpp - fieldprobe_check(): the exact line loop, and the whole-line
// path at every line start.
#include "line_check.h"

#include <stdio.h>
#include <string.h>

#include "ending.h"
#include "field_check.h"
#include "field_scan.h"
#include "line_input.h"
#include "whole_lines.h"

// Ends the run after a failed write to out, with common's report.
[[noreturn]] static void end_after_write_error(FILE *out) {
  flush_output(out);
  end_process(1);
}

// Takes the lines from the cursor on that the whole-line path accepts,
// reading on while it leaves a line open, and leaves the cursor at the first
// line it does not take (or at the end of input).
static void take_whole_lines(const whole_lines_plan *plan, unsigned long *line, FILE *in,
                             FILE *out) {
  for (;;) {
    whole_lines_stop stop;
    input_take(whole_lines_take(plan, input_next(), input_end(), line, &stop));
    flush_line();
    if (ferror_unlocked(out))
      end_after_write_error(out);
    if (stop == whole_lines_refused)
      return;
    // An open line is read on whole, unless it fills the block or the input
    // ends: the exact path then takes it. Only the bytes each read adds are
    // searched for its newline, so that a long line arriving in small reads
    // costs time in proportion to its length.
    size_t searched = (size_t)(input_end() - input_next());
    for (;;) {
      if (!input_read_on(in))
        return;
      const size_t held = (size_t)(input_end() - input_next());
      if (memchr(input_next() + searched, '\n', held - searched))
        break;
      searched = held;
    }
  }
}

// The plan of the run: module-wide, so that it is still reachable when a failure
// ends the process from inside the loop (or the sanitizer build reports its
// memory as leaked), and freed by the next run when a harness that goes on
// (a fuzzer) jumped out of the one before.
static whole_lines_plan plan;

int fieldprobe_check(FILE *in, FILE *out, const field_spec *specs, char *const *words, int count,
                     const fieldprobe_settings *settings) {
  // Without the plan's memory, the exact path takes every line.
  whole_lines_plan_free(&plan);
  const bool whole_lines =
      settings->masks && whole_lines_plan_make(&plan, specs, count, settings->masks);
  input_start(out, settings->read_block_size);
  unsigned long line = 1;
  input_name_line_count(&line);
  int field = 0;  // fields handled on this line: the index of the next one's spec
  bool after_field = false;
  for (;;) {
    if (whole_lines && field == 0 && input_current_column() == 0)
      take_whole_lines(&plan, &line, in, out);
    if (!input_has_byte(in))
      break;
    const unsigned char *next = input_next();
    const int c = *next;
    if (c == '\n') {
      input_take(next + 1);
      if (input_current_column() != 1 && field != count)
        input_fail(in, "\nfieldprobe error: field %d (%s) not found on line %lu\n", field + 1,
                   words[field], line);
      line++;
      flush_line();
      if (ferror_unlocked(out))
        end_after_write_error(out);
      field = 0;
      after_field = false;
    } else if (scan_is_whitespace(c)) {
      input_take(next + 1);
      after_field = false;
    } else {
      // The messages give the column of the field's first byte, read.
      input_take(next + 1);
      // A byte after the last field is a surplus field before it is a glued one.
      if (field == count)
        input_fail(in, "\nfieldprobe error:%lu:%lu: unknown field encountered\n", line,
                   input_current_column());
      if (after_field) {
        input_flush_accepted_lines();
        fprintf(stderr,
                "\nfieldprobe error:%lu:%lu: field %d (%s) is not delimitted by preceding space\n",
                line, input_current_column(), field + 1, words[field]);
        if (field > 0)
          fprintf(
              stderr,
              "fieldprobe error:%lu:%lu: or the previous field %d (%s) is improperly formatted\n",
              line, input_current_column(), field, words[field - 1]);
        show_error_context(stderr, in);
        end_process(1);
      }
      after_field = true;
      unread_char(in);  // the field's check reads it again
      const field_spec *spec = &specs[field];
      switch (spec->family) {
      case family_skip:
        check_skip_field(spec, line, in);
        break;
      case family_integer:
        check_integer_field(spec, line, in);
        break;
      case family_real:
        check_real_field(spec, line, in);
        break;
      }
      field++;
    }
  }
  // The last line must be complete, unless none of it was read: the input
  // ended after a newline, or was empty.
  if (field != count && (field != 0 || input_current_column() != 0))
    input_fail(in, "\nfieldprobe error:%lu:%lu: field %d (%s) not found on line\n", line,
               input_current_column(), field + 1, words[field]);
  flush_line();
  input_copy_accepted_lines();
  if (flush_output(out))
    end_process(1);
  input_finish();
  whole_lines_plan_free(&plan);
  return 0;
}
