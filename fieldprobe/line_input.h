// line_input.h - the input of fieldprobe: the block all input is read into,
// the line record, the read position, the column, the copy-out of accepted
// lines and the error context.
// Input is read in blocks into one module-wide input block; the current line
// is the bytes of line_record followed by the bytes of the block from the
// line's start up to the read position. When the block is read on while a line
// is open, the line's bytes move to the block's start and the read goes after
// them, so that a line shorter than the block always lies whole in it (the
// whole-line path of whole_lines.h takes it from there); only the bytes of a
// line that fills the block are copied into line_record. An accepted line is
// so written straight from the block, and a failing one is shown from both. A
// read that returns fewer bytes than a block is used as it is, so fieldprobe
// works on an interactive pipe; end of input is final, as the
// stream's end-of-file flag is.
// The read position is one cursor, owned here: the bytes of the block not yet
// handed out lie from input_next() to input_end(). Others look at them there
// and hand them out with input_take(), read_char() or a refill; nothing else
// moves the cursor.
// The line record holds at most 2^30 bytes (the vector's slot limit), so a
// line holds at most 2^30 bytes, its newline included: reading the byte after
// that ends the run with "fieldprobe error:LINE:1073741825: line longer than
// 1073741824 bytes, the most a line can hold" and status 1, the lines before
// it copied. A failed allocation below that still aborts with the vector's
// report.
// Every other failure writes one message on standard error, shows the line with
// show_error_context(stderr, in) and ends the process with status 1.
// State: the block, the cursor, line_record and the output stream of the run,
// module-wide in line_input.cpp.
#ifndef FIELDPROBE_LINE_INPUT_H
#define FIELDPROBE_LINE_INPUT_H

#include <stddef.h>
#include <stdio.h>

#include "check.h"
#include "vector.h"

// The bytes of the current line that lay in earlier blocks; 1-byte elements.
extern vector line_record;

// The size of the input block, and the most bytes a read asks for.
inline constexpr size_t input_block_capacity = 262144;

// The bytes the block holds beyond input_block_capacity, for the reads past
// the end of the data that input_end() describes.
inline constexpr size_t input_block_margin = 128;

// The read position. Defined here only so that the functions below compile
// inline; only line_input.cpp and those functions change it.
struct input_cursor {
  const unsigned char *next;  // the next byte to hand out
  const unsigned char *end;   // the end of the bytes handed out before the next refill
  FILE *in;                   // the stream the bytes were read from; null before the first read
};
extern input_cursor input_position;

// Starts reading, accepted lines to be copied to out, each read asking for
// read_size bytes (1 to input_block_capacity; 0 or more: input_block_capacity):
// empties the block, forgets an end of input seen before and sets line_record
// up empty, releasing the storage a previous run left in it. Before the first
// read_char().
void input_start(FILE *out, size_t read_size);

// Names where the driver counts lines (the number of the current line), for
// the message of a line too long. Before reading; the count must live as long
// as the reading.
void input_name_line_count(const unsigned long *line);

// Releases line_record's storage and sets it up afresh (vector_free), after
// the last line.
void input_finish(void);

// Called when the cursor has reached input_end(): writes the accepted lines
// still in the block, moves the bytes of the open line to the block's start
// (to line_record when they fill the block), and reads on from in after them
// (read(2) on its descriptor, fread when it has none). Returns false at end of
// input, the line staying open. A read error writes "stdin: TEXT" (as perror
// does) on standard error and ends the process with status 1.
bool input_refill(FILE *in);

// For the whole-line path, with the cursor at the start of a line whose end
// the block does not hold: as input_refill(), but the bytes from the cursor to
// input_end() stay unread, moved with the line to the block's start. Returns
// false, reading nothing, when they fill the block, and at end of input.
bool input_read_on(FILE *in);

// The first byte not yet handed out.
inline const unsigned char *input_next(void) { return input_position.next; }

// The end of the bytes that can be handed out before the next refill. Eight
// blanks follow the data of every read in the block, and input_block_margin
// bytes of the block lie beyond its data at least: a scan may read on past
// input_end() up to the first whitespace byte and sixteen bytes further, and
// the masks of 64-byte groups up to 128 bytes past input_end().
inline const unsigned char *input_end(void) { return input_position.end; }

// Makes a byte available at input_next(), refilling the block when none is
// left. Returns false at end of input.
inline bool input_has_byte(FILE *in) {
  return input_position.next != input_position.end || input_refill(in);
}

// Hands out the bytes from input_next() up to to, adding them to the current
// line. Requires input_next() <= to <= input_end().
inline void input_take(const unsigned char *to) { input_position.next = to; }

// Reads one byte from in and returns it, adding it to the current line;
// returns EOF, adding nothing, at end of input.
inline int read_char(FILE *in) {
  if (!input_has_byte(in))
    return EOF;
  return *input_position.next++;
}

// Takes the last byte off the current line and pushes it back onto in, so
// that the next read_char(in) returns (and adds) it again. Only right after a
// read_char(in) that returned a byte: that byte always lies in the block, which
// holds in's bytes. A push-back onto another stream is a check stop.
inline void unread_char(FILE *in) {
  CHECK(in == input_position.in);
  input_position.next--;
}

// Accepts the current line, to be copied to the stream input_start() was
// given, and empties it, keeping line_record's storage. The bytes kept in
// line_record are written at once; those in the block go out with the other
// accepted lines there in one write, by input_copy_accepted_lines(), before
// the next read, or before the error context. The caller tests the stream for
// a failed write.
void flush_line(void);

// Writes the accepted lines that are still in the block to the output stream
// (into its buffer): before the block is read over, and at the end of the input.
void input_copy_accepted_lines(void);

// Writes the accepted lines that are still in the block and flushes the output
// stream. Before every message on standard error, so that where both streams
// meet the lines come first.
void input_flush_accepted_lines(void);

// Returns the column of a message: the number of bytes of the line read so far.
unsigned long input_current_column(void);

// Writes on out the current line, completed by reading in up to its newline
// without adding to the line, then a line with a caret under the current
// column. Writes nothing when no byte of the line has been read (column 0).
// A read error while completing the line ends the line silently. Afterwards
// the line is empty and reading goes on after its newline.
void show_error_context(FILE *out, FILE *in);

// Writes the message made from format and the arguments on standard error
// (after input_flush_accepted_lines()), then the error context from in, and
// ends the process with status 1.
[[noreturn]] __attribute__((format(printf, 2, 3))) void input_fail(FILE *in, const char *format,
                                                                   ...);

#endif  // FIELDPROBE_LINE_INPUT_H
