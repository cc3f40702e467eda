// field_check.h - the input layer, through which all input of fieldprobe is
// read, the error context, and the checks of one integer or real field.
// Input is read in blocks into one module-wide input block; the current line
// is the bytes of line_record followed by the bytes of the block from the
// line's start up to input_next. Bytes are copied into line_record only when
// the block must be refilled while a line is open, so an accepted line is
// usually written straight from the block, and a failing one is shown from
// both. A read that returns fewer bytes than a block is used as it is, so
// fieldprobe works on an interactive pipe; end of input is final, as the
// stream's end-of-file flag is.
// The line record holds at most 2^30 bytes (the vector's slot limit): reading
// the byte after that aborts, as pushing it onto the vector does.
// Every failure writes one message on standard error, shows the line with
// show_error_context(stderr, in) and ends the process with status 1.
// State: the block, its bounds and line_record, module-wide in field_check.cpp.
#ifndef FIELDPROBE_FIELD_CHECK_H
#define FIELDPROBE_FIELD_CHECK_H

#include <stddef.h>
#include <stdio.h>

#include "field_spec.h"
#include "vector.h"

// The bytes of the current line that lay in earlier blocks; 1-byte elements.
extern vector line_record;

// The bytes of the block not yet handed out lie from input_next to input_end;
// the scans below read them through local copies.
extern const unsigned char *input_next;
extern const unsigned char *input_end;

// The size of the input block, and the largest size input_set_block_size() takes.
inline constexpr size_t input_block_capacity = 65536;

// Starts reading from in: empties the block, forgets an end of input seen
// before and sets line_record up empty, releasing the storage a previous run
// left in it. Before the first read_char().
void input_start(void);

// Releases line_record's storage and sets it up afresh (vector_free), after
// the last line.
void input_finish(void);

// Sets the number of bytes each read asks for, clamped to 1 to
// input_block_capacity (the default). For tests of lines that cross block
// ends; takes effect at the next refill.
void input_set_block_size(size_t bytes);

// Called when input_next has reached input_end: moves the bytes of the open
// line from the block to line_record and reads the next block from in (read(2)
// on its descriptor, fread when it has none). Returns false at end of input,
// the line staying open. A read error writes "stdin: TEXT" (as perror does)
// on standard error and ends the process with status 1.
bool input_refill(FILE *in);

// Makes the byte at *next available to a scan that holds the block's place in
// *next and *end: refills the block when *next has reached *end and updates
// both. Returns false at end of input.
inline bool input_at_byte(const unsigned char **next, const unsigned char **end, FILE *in) {
  if (*next != *end)
    return true;
  input_next = *next;
  const bool more = input_refill(in);
  *next = input_next;
  *end = input_end;
  return more;
}

// Reads one byte from in and returns it, adding it to the current line;
// returns EOF, adding nothing, at end of input.
inline int read_char(FILE *in) {
  if (input_next == input_end && !input_refill(in))
    return EOF;
  return *input_next++;
}

// Takes the last byte off the current line, so that the next read_char()
// returns (and adds) it again. Only right after a read_char() that returned a
// byte: that byte always lies in the block.
inline void unread_char(FILE *in) {
  (void)in;
  input_next--;
}

// Accepts the current line, to be copied to out, and empties it, keeping
// line_record's storage. The bytes kept in line_record are written at once;
// those in the block go out with the other accepted lines there in one write,
// by copy_accepted_lines(), before the next read, or before the error context.
// The caller tests out for a failed write.
void flush_line(FILE *out);

// Writes the accepted lines that are still in the block to the output stream
// (into its buffer): before the block is read over, and at the end of the input.
void copy_accepted_lines(void);

// Writes the accepted lines that are still in the block and flushes the output
// stream. Before every message on standard error, so that where both streams
// meet the lines come first.
void flush_accepted_lines(void);

// Returns the column of a message: the number of bytes of the line read so far.
unsigned long current_column(void);

// Writes on out the current line, completed by reading in up to its newline
// without adding to the line, then a line with a caret under the current
// column. Writes nothing when no byte of the line has been read (column 0).
// A read error while completing the line ends the line silently. Afterwards
// the line is empty and reading goes on after its newline.
void show_error_context(FILE *out, FILE *in);

// Writes the message made from format and the arguments on standard error
// (after flush_accepted_lines()), then the error context from in, and ends the
// process with status 1.
[[noreturn]] __attribute__((format(printf, 2, 3))) void fail_input(FILE *in, const char *format,
                                                                   ...);

// The field readers are called with the field's first byte not yet read
// (read and pushed back). They read the field from in as far as it can
// continue, leave the byte that ended it unread, and return when the field
// meets spec. Otherwise they report the first failed test with line as the
// line number and do not return.

// For spec kind *: any bytes up to the next whitespace byte, not examined.
void skip_field(FILE *in);

// For spec kinds d, U, N, u, n: an optional sign, then decimal digits.
void check_integer_field(const field_spec *spec, unsigned long line, FILE *in);

// For spec kinds A (kind_real), F and S: a number in fixed or scientific
// notation, with the notation and the precision and significant-digit
// requirements of spec.
void check_real_field(const field_spec *spec, unsigned long line, FILE *in);

// Checks the line at from if it lies wholly before end and its fields are in
// their common shapes: returns the byte after its newline when it passes, or
// null when it fails or only the readers above can tell. Reads nothing and
// records nothing.
const unsigned char *line_passes(const field_spec *specs, int count, const unsigned char *from,
                                const unsigned char *end);

// Whitespace in the "C" locale, which fieldprobe never leaves: what isspace()
// takes there.
inline bool is_whitespace(int c) {
  return c == ' ' || (unsigned)(c - '\t') <= '\r' - '\t';
}

#endif  // FIELDPROBE_FIELD_CHECK_H
