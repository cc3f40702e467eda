// field_check.h - the line record, through which all input of fieldprobe is
// read, the error context, and the checks of one integer or real field.
// line_record holds the bytes of the current input line read so far, its
// newline included once read: the accepted line is written from it, and a
// failing one is shown from it. Input is read one byte at a time with one byte
// of push-back and never beyond the byte the current decision needs, so
// fieldprobe works on an interactive pipe.
// Every failure writes one message on standard error, shows the line with
// show_error_context(stderr, in) and ends the process with status 1.
#ifndef FIELDPROBE_FIELD_CHECK_H
#define FIELDPROBE_FIELD_CHECK_H

#include <stdio.h>

#include "field_spec.h"
#include "vector.h"

// The bytes of the current line; 1-byte elements. Set up by the line loop.
extern vector line_record;

// Reads one byte from in and returns it after appending it to line_record;
// returns EOF, recording nothing, at end of input. A read error writes
// "stdin: TEXT" (as perror does) on standard error and ends the process with
// status 1.
int read_char(FILE *in);

// Takes the last byte off line_record and pushes it back onto in, so that the
// next read_char() returns (and records) it again. Only right after a
// read_char() that returned a byte.
void unread_char(FILE *in);

// Writes the bytes of line_record to out in one write and empties it, keeping
// its storage. The caller tests out for a failed write.
void flush_line(FILE *out);

// Returns the column of a message: the number of bytes of the line read so far.
unsigned long current_column(void);

// Writes on out the current line, completed by reading in up to its newline
// without recording, then a line with a caret under the current column.
// Writes nothing when no byte of the line has been read (column 0).
void show_error_context(FILE *out, FILE *in);

// Writes the message made from format and the arguments on standard error,
// then the error context from in, and ends the process with status 1.
[[noreturn]] __attribute__((format(printf, 2, 3))) void fail_input(FILE *in, const char *format,
                                                                   ...);

// Both checkers are called with the field's first byte pushed back onto in.
// They read the field from in as far as it can continue the number, push back
// the byte that ended it, and return when the field meets spec. Otherwise they
// report the first failed test with line as the line number and do not return.

// For spec kinds d, U, N, u, n: an optional sign, then decimal digits.
void check_integer_field(const field_spec *spec, unsigned long line, FILE *in);

// For spec kinds A (kind_real), F and S: a number in fixed or scientific
// notation, with the notation and the precision and significant-digit
// requirements of spec.
void check_real_field(const field_spec *spec, unsigned long line, FILE *in);

#endif  // FIELDPROBE_FIELD_CHECK_H
