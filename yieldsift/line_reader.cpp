// line_reader.cpp - fgets()-sized lines out of large reads.
// The buffer holds max_line_size - 1 bytes of a line plus a block, and the NUL
// after the line. A line is looked for in the data read; when the data holds
// neither a newline nor a full line's bytes, the unread rest moves to the front
// (only when it does not stand there already, so a long line moves once) and
// another block is read behind it. Zeroed padding follows the buffer.
#include "line_reader.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "check.h"

const size_t line_reader_default_block = 128 * 1024;
const size_t line_reader_padding = 64;

bool line_reader_open(line_reader *reader, FILE *in, size_t max_line_size, size_t block) {
  CHECK(max_line_size >= 2);
  *reader = {};
  reader->in = in;
  reader->fd = fileno(in);
  reader->max_line_size = max_line_size;
  reader->block = block ? block : line_reader_default_block;
  // Sizes near SIZE_MAX cannot be allocated anyway; the sum must not wrap.
  if (max_line_size > (size_t)-1 / 2 || reader->block > (size_t)-1 / 4) {
    errno = ENOMEM;
    return false;
  }
  reader->capacity = max_line_size - 1 + reader->block;
  reader->buf = (char *)calloc(reader->capacity + 1 + line_reader_padding, 1);
  return reader->buf != nullptr;
}

// Reads up to one block behind the data. Returns false at the end of input or on
// a failed read, noted in reader.
static bool fill(line_reader *reader) {
  if (reader->start > 0) {
    size_t rest = reader->end - reader->start;
    memmove(reader->buf, reader->buf + reader->start, rest);
    reader->start = 0;
    reader->end = rest;
  }
  size_t room = reader->capacity - reader->end;
  if (room > reader->block)
    room = reader->block;
  char *into = reader->buf + reader->end;
  for (;;) {
    size_t got;
    if (reader->fd >= 0) {
      ssize_t n = read(reader->fd, into, room);
      if (n < 0) {
        if (errno == EINTR)
          continue;
        reader->error = errno;
        return false;
      }
      got = (size_t)n;
    } else {
      got = fread(into, 1, room, reader->in);
      if (got == 0 && ferror(reader->in)) {
        reader->error = errno ? errno : EIO;
        return false;
      }
    }
    if (got == 0) {
      reader->at_end = true;
      return false;
    }
    reader->end += got;
    return true;
  }
}

// Puts back the byte that the NUL after the line handed out replaced.
static void restore_line_end(line_reader *reader) {
  if (reader->line_end) {
    *reader->line_end = reader->saved;
    reader->line_end = nullptr;
  }
}

char *line_reader_buffered(line_reader *reader, size_t *available) {
  restore_line_end(reader);
  *available = reader->error ? 0 : reader->end - reader->start;
  return reader->buf + reader->start;
}

void line_reader_consume(line_reader *reader, size_t bytes) {
  CHECK(bytes <= reader->end - reader->start);
  if (bytes == 0)
    return;
  reader->start += bytes;
  reader->scanned = 0;
}

bool line_reader_more(line_reader *reader) {
  restore_line_end(reader);
  CHECK(reader->end - reader->start < reader->max_line_size - 1);
  if (reader->error || reader->at_end)
    return false;
  return fill(reader);
}

char *line_reader_next(line_reader *reader, size_t *stored) {
  restore_line_end(reader);
  if (reader->error)
    return nullptr;
  const size_t most = reader->max_line_size - 1;
  size_t length;
  for (;;) {
    size_t available = reader->end - reader->start;
    size_t limit = available < most ? available : most;
    const char *from = reader->buf + reader->start;
    const char *newline =
        (const char *)memchr(from + reader->scanned, '\n', limit - reader->scanned);
    if (newline) {
      length = (size_t)(newline - from) + 1;
      break;
    }
    if (available >= most) {
      length = most;
      break;
    }
    reader->scanned = limit;
    if (reader->at_end || !fill(reader)) {
      if (reader->error || available == 0)
        return nullptr;
      length = available;  // the last line, without a newline
      break;
    }
  }

  char *line = reader->buf + reader->start;
  reader->start += length;
  reader->scanned = 0;
  reader->line_end = line + length;
  reader->saved = *reader->line_end;
  *reader->line_end = '\0';
  *stored = length;
  return line;
}

void line_reader_close(line_reader *reader) {
  free(reader->buf);
  reader->buf = nullptr;
}
