// line_reader.h - lines of a stream as the C library's fgets() stores them, read
// in blocks. A line is at most max_line_size - 1 bytes: up to and including the
// first newline, or max_line_size - 1 bytes without one, or the last bytes of the
// input. NUL bytes are stored like any other byte; the line handed out is ended by
// a NUL of its own, so string functions see it up to its first NUL as they would
// see fgets()'s buffer.
// The line stays in the reader's buffer, writable, until the next call. A
// descriptor is read with read(2) (a short read is not waited on); a stream without
// one, such as a memory stream, through fread().
#ifndef YIELDSIFT_LINE_READER_H
#define YIELDSIFT_LINE_READER_H

#include <stddef.h>
#include <stdio.h>

// Bytes asked of the input at a time when no block size is given.
extern const size_t line_reader_default_block;

// Readable bytes that follow the data in the buffer, so that 64-byte groups may be
// read past its end (what they hold there means nothing).
extern const size_t line_reader_padding;

struct line_reader {
  FILE *in;              // the stream read
  int fd;                // its descriptor, or -1 to read through the stream
  size_t max_line_size;  // fgets()'s size: at most this minus 1 bytes a line
  size_t block;          // bytes asked of the input at a time
  char *buf;             // the lines read and not yet handed out, and one more byte
  size_t capacity;       // bytes of buf that data may fill
  size_t start;          // the next line's first byte
  size_t end;            // the end of the data read
  size_t scanned;        // bytes from start known to hold no newline
  char *line_end;        // where the NUL after the line handed out stands, or null
  char saved;            // the byte that NUL replaced
  bool at_end;           // the input has reported its end
  int error;             // errno of the read that failed, or 0
};

// Sets reader up on in, with block bytes asked at a time (0 for the default).
// Returns false, with errno set, when the buffer cannot be allocated. Requires
// max_line_size >= 2.
bool line_reader_open(line_reader *reader, FILE *in, size_t max_line_size, size_t block);

// Returns the next line, NUL-terminated, and in *stored its length in bytes as
// read (NULs included); null at the end of input or once a read has failed
// (reader->error then holds its errno). As with fgets(), a line cut short by a
// failed read is not handed out.
char *line_reader_next(line_reader *reader, size_t *stored);

// For a caller that takes whole lines out of the data itself: returns the bytes
// read and not yet handed out, writable, *available of them, followed by
// line_reader_padding readable bytes; nothing once a read has failed. The line
// handed out last is no longer NUL-terminated.
char *line_reader_buffered(line_reader *reader, size_t *available);

// Marks the first bytes of the buffered data as handed out; the next line starts
// behind them. Requires bytes to be at most what line_reader_buffered() gave.
void line_reader_consume(line_reader *reader, size_t bytes);

// For the same caller: reads more input behind the bytes not yet handed out,
// moving them to the front of the buffer first. Returns false, having read
// nothing, at the end of input or once a read has failed. Requires those bytes to
// be fewer than max_line_size - 1.
bool line_reader_more(line_reader *reader);

// Releases the buffer.
void line_reader_close(line_reader *reader);

#endif  // YIELDSIFT_LINE_READER_H
