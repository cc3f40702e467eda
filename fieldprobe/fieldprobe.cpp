// fieldprobe.cpp - main() and the line loop of fieldprobe.
// fieldprobe copies standard input to standard output one accepted line at a
// time and checks that every non-empty line holds one field per spec word, each
// matching its spec. The first violation is reported on standard error with
// the line shown, and ends the run with status 1; the failing line is not
// copied. A line is in one of three states: empty, between fields, or just
// after a field (a byte there is glued to the field before it).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ending.h"
#include "field_check.h"
#include "field_spec.h"
#include "vector.h"

// Hands the field whose first byte is next in the input to its reader.
static void handle_field(const field_spec *spec, unsigned long line, FILE *in) {
  if (spec->kind == kind_skip)
    skip_field(in);
  else if (spec->kind <= kind_scientific)
    check_real_field(spec, line, in);
  else
    check_integer_field(spec, line, in);
}

// Checks in line by line against the count specs parsed from words, copying
// each accepted line to out. Returns at the end of input when everything has
// passed; every failure ends the process. The loop holds its place in the
// input block in next and end, and stores it back before anything else reads.
static void check_lines(const field_spec *specs, char *const *words, int count, FILE *in,
                        FILE *out) {
  unsigned long line = 1;
  int field = 0;  // fields handled on this line: the index of the next one's spec
  bool after_field = false;
  const unsigned char *next = input_next;
  const unsigned char *end = input_end;
  while (input_at_byte(&next, &end, in)) {
    const int c = *next;
    if (c == '\n') {
      input_next = ++next;
      if (current_column() != 1 && field != count)
        fail_input(in, "\nfieldprobe error: field %d (%s) not found on line %lu\n", field + 1,
                   words[field], line);
      line++;
      // The whole lines that follow in the block and certainly pass are
      // accepted at once; the first other one is read byte by byte.
      for (const unsigned char *after; (after = line_passes(specs, count, next, end));) {
        next = after;
        line++;
      }
      input_next = next;
      flush_line(out);
      if (ferror_unlocked(out))
        exit_write_error();
      field = 0;
      after_field = false;
    } else if (is_whitespace(c)) {
      next++;
      after_field = false;
    } else {
      // The messages give the column of the field's first byte, read.
      input_next = next + 1;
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
      input_next = next;  // pushed back: the field's reader reads it again
      handle_field(&specs[field], line, in);
      field++;
      next = input_next;
      end = input_end;
    }
  }
  input_next = next;
  // The last line must be complete, unless none of it was read: the input
  // ended after a newline, or was empty.
  if (field != count && (field != 0 || current_column() != 0))
    fail_input(in, "\nfieldprobe error:%lu:%lu: field %d (%s) not found on line\n", line,
               current_column(), field + 1, words[field]);
  flush_line(out);
  copy_accepted_lines();
}

int main(int argc, char **argv) {
  guard_standard_descriptors();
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
  static field_spec *specs;
  free(specs);
  specs = (field_spec *)calloc((size_t)count, sizeof(field_spec));
  if (!specs) {
    perror("spec array allocation");
    end_process(1);
  }
  for (int i = 0; i < count; i++)
    parse_spec(&specs[i], words[i]);

  input_start();
  check_lines(specs, words, count, stdin, stdout);
  if (fflush(stdout) != 0 || ferror(stdout))
    exit_write_error();
  input_finish();
  free(specs);
  specs = nullptr;
  return 0;
}
