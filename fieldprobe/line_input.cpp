// line_input.cpp - the input block, the cursor, the line record, the copy-out
// of accepted lines and the error context. Invariant: line_start <=
// input_position.next <= input_position.end <= data_end, all inside block; the
// current line is line_record followed by line_start up to input_position.next.
// input_position.end is data_end except where the line record's limit holds a
// long line back (refill then ends the run with its message).
#include "line_input.h"

#include <errno.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "ending.h"

vector line_record;

// input_block_margin bytes more than a block: the scans load one or two words
// of eight bytes from any place up to the end of the data, and the byte masks
// groups of 64 bytes from a line's start up to 128 bytes past the end of the
// data; what lies beyond the data is masked off or ignored. Eight blanks
// follow the data of every read, so that a scan's run of digits or of other
// non-whitespace bytes always stops by the end of the data.
static unsigned char block[input_block_capacity + input_block_margin];
static size_t read_size = input_block_capacity;  // what a read asks for
input_cursor input_position = {block, block, nullptr};
static const unsigned char *line_start = block;  // the current line's first byte in the block
static const unsigned char *data_end = block;    // end of the bytes the last read gave
static bool input_ended = false;                 // a read gave end of input: no more reads
// Accepted lines lie in the block from copy_start to line_start until they are
// written to copy_out, in one write, before the block is read over or anything
// is said on standard error.
static const unsigned char *copy_start = block;
static FILE *copy_out = nullptr;  // given by input_start()

// The most bytes line_record holds: the vector's slot limit for 1-byte elements.
static const uint64_t line_record_limit = (uint64_t)1 << 30;

// The driver's count of lines, named by input_name_line_count().
static const unsigned long *line_count = nullptr;

void input_name_line_count(const unsigned long *line) { line_count = line; }

// Ends the run at a line that line_record cannot hold: the lines before it
// copied, one message with the line and the column of the first byte that
// does not fit, no context (the line is a gigabyte long), status 1.
[[noreturn]] static void line_too_long(void) {
  input_flush_accepted_lines();
  fprintf(stderr,
          "\nfieldprobe error:%lu:%llu: line longer than %llu bytes, the most a line can hold\n",
          line_count ? *line_count : 0, (unsigned long long)line_record_limit + 1,
          (unsigned long long)line_record_limit);
  end_process(1);
}

void input_start(FILE *out, size_t bytes) {
  read_size = bytes < 1 || bytes > input_block_capacity ? input_block_capacity : bytes;
  input_position.next = input_position.end = line_start = data_end = copy_start = block;
  input_position.in = nullptr;
  memset(block, ' ', 8);
  copy_out = out;
  input_ended = false;
  if (line_record.storage)
    vector_free(&line_record);
  else
    vector_init(&line_record, 1);
}

void input_finish(void) { vector_free(&line_record); }

// Reads up to size bytes from in into the block at to. Returns their number,
// 0 at end of input (from then on without reading), or -1 with errno set.
static ssize_t read_data(FILE *in, unsigned char *to, size_t size) {
  input_position.in = in;
  if (input_ended)
    return 0;
  ssize_t n;
  const int fd = fileno(in);
  if (fd < 0) {  // a stream without descriptor, such as a memory stream
    n = (ssize_t)fread(to, 1, size, in);
    if (n == 0 && ferror(in))
      return -1;
  } else {
    do
      n = read(fd, to, size);
    while (n < 0 && errno == EINTR);
    if (n < 0)
      return -1;
  }
  if (n == 0)
    input_ended = true;
  return n;
}

// read_data() into the block from its start, and the eight blanks after the data.
static ssize_t read_block(FILE *in) {
  ssize_t n = read_data(in, block, read_size);
  memset(block + (n > 0 ? n : 0), ' ', 8);
  return n;
}

// Moves the bytes of the open line from the block to line_record.
static void keep_line_part(void) {
  vector_append(&line_record, line_start, (uint64_t)(input_position.next - line_start));
  line_start = input_position.next;
}

// Sets the cursor's end for the bytes from its next one to data_end, so that
// the line never outgrows line_record_limit unseen.
static void set_input_end(void) {
  const uint64_t room =
      line_record_limit - vector_size(&line_record) - (uint64_t)(input_position.next - line_start);
  const uint64_t left = (uint64_t)(data_end - input_position.next);
  input_position.end = input_position.next + (left < room ? left : room);
}

void input_copy_accepted_lines(void) {
  if (copy_start != line_start)
    fwrite_unlocked(copy_start, 1, (size_t)(line_start - copy_start), copy_out);
  copy_start = line_start;
}

void input_flush_accepted_lines(void) {
  input_copy_accepted_lines();
  if (copy_out)
    fflush(copy_out);
}

// Moves the bytes of the open line, from line_start to data_end, to the
// block's start, and reads on after them. Returns the bytes read: 0 at end of
// input, and also, reading nothing, when the open line fills the block.
static ssize_t read_on(FILE *in) {
  const size_t open = (size_t)(data_end - line_start);
  if (open >= input_block_capacity)
    return 0;
  const size_t next = (size_t)(input_position.next - line_start);
  memmove(block, line_start, open);
  line_start = copy_start = block;
  input_position.next = block + next;
  data_end = block + open;
  const size_t room = input_block_capacity - open;
  ssize_t n = read_data(in, block + open, read_size < room ? read_size : room);
  if (n < 0) {
    // Not an end of input: stopping here as if it were would pass unread lines.
    const int read_errno = errno;
    input_flush_accepted_lines();
    errno = read_errno;
    perror("stdin");
    end_process(1);
  }
  data_end += n;
  memset(block + open + n, ' ', 8);
  set_input_end();
  return n;
}

bool input_refill(FILE *in) {
  input_copy_accepted_lines();
  // Held back by the limit: the next byte overflows the record.
  if (input_position.next != data_end) {
    keep_line_part();
    copy_start = line_start;
    if (vector_size(&line_record) >= line_record_limit)
      line_too_long();
    set_input_end();
    return true;
  }
  // A line that fills the block goes on in line_record.
  if ((size_t)(data_end - line_start) >= input_block_capacity) {
    keep_line_part();
    copy_start = line_start;
  }
  return read_on(in) > 0;
}

bool input_read_on(FILE *in) {
  input_copy_accepted_lines();
  return read_on(in) > 0;
}

void flush_line(void) {
  // A line begun in an earlier block: the part kept in line_record goes out
  // now, the rest of it is the first of the accepted lines in this block.
  const uint64_t kept = vector_size(&line_record);
  if (kept > 0) {
    fwrite_unlocked(vector_at(&line_record, 0), 1, kept, copy_out);
    vector_clear(&line_record);
  }
  line_start = input_position.next;
}

unsigned long input_current_column(void) {
  return (unsigned long)(vector_size(&line_record) + (uint64_t)(input_position.next - line_start));
}

// Writes count blanks on out.
static void write_blanks(FILE *out, uint64_t count) {
  char chunk[4096];
  memset(chunk, ' ', sizeof chunk);
  while (count > 0) {
    const size_t part = count < sizeof chunk ? (size_t)count : sizeof chunk;
    fwrite(chunk, 1, part, out);
    count -= part;
  }
}

void show_error_context(FILE *out, FILE *in) {
  input_copy_accepted_lines();  // before reading the rest of the line reads over the block
  const uint64_t kept = vector_size(&line_record);
  const size_t here = (size_t)(input_position.next - line_start);
  const uint64_t n = kept + here;
  if (n == 0)
    return;
  const unsigned char *record =
      kept > 0 ? (const unsigned char *)vector_at(&line_record, 0) : nullptr;
  unsigned char last;
  if (here > 0) {
    if (kept > 0)  // no record storage to name otherwise
      fwrite(record, 1, kept, out);
    fwrite(line_start, 1, here - 1, out);
    last = input_position.next[-1];
  } else {
    fwrite(record, 1, kept - 1, out);
    last = record[kept - 1];
  }

  if (last != '\n') {
    // The rest of the line, not yet read: from the block, then from further reads.
    fwrite(&last, 1, 1, out);
    const unsigned char *from = input_position.next;
    const unsigned char *to = data_end;
    for (;;) {
      const unsigned char *newline = (const unsigned char *)memchr(from, '\n', (size_t)(to - from));
      if (newline) {
        fwrite(from, 1, (size_t)(newline - from), out);
        input_position.next = newline + 1;
        break;
      }
      fwrite(from, 1, (size_t)(to - from), out);
      const ssize_t got = read_block(in);
      if (got <= 0) {  // end of input, or a read error: the line ends here
        data_end = input_position.next = block;
        break;
      }
      from = block;
      to = data_end = block + got;
    }
  }
  fputc('\n', out);
  write_blanks(out, n - 1);
  fputs("^\n", out);

  vector_clear(&line_record);
  line_start = copy_start = input_position.next;  // the failing line is never copied
  set_input_end();
}

void input_fail(FILE *in, const char *format, ...) {
  input_flush_accepted_lines();
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
  show_error_context(stderr, in);
  end_process(1);
}
