// trace.cpp - value writers, seed mix-in and saturating conversions.
#include "trace.h"

#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <charconv>

#include <openssl/sha.h>

#include "fixed_format.h"

// Returns where n bytes can be stored straight into the buffer of out, or null
// when it has no such room. The program has one thread, so the stream is taken
// without its lock; the bytes are stored as glibc's own putc_unlocked() macro
// stores one, and then counted with used_room(). A line-buffered or unbuffered
// stream never shows room, so its records keep their flushing rules.
static char *room_for(FILE *out, size_t n) {
#ifdef __GLIBC__
  if (out->_IO_write_end - out->_IO_write_ptr >= (ptrdiff_t)n)
    return out->_IO_write_ptr;
#else
  (void)out;
  (void)n;
#endif
  return nullptr;
}

// Counts n bytes stored at the pointer room_for() returned.
static void used_room(FILE *out, size_t n) {
#ifdef __GLIBC__
  out->_IO_write_ptr += n;
#else
  (void)out;
  (void)n;
#endif
}

// Appends the n bytes at bytes to out: into the buffer where they fit, otherwise
// through fwrite_unlocked(), which sets the stream's error state if it fails.
static void put_bytes(FILE *out, const void *bytes, size_t n) {
  if (char *room = room_for(out, n)) {
    memcpy(room, bytes, n);
    used_room(out, n);
    return;
  }
  fwrite_unlocked(bytes, 1, n, out);
}

// Writes the record of write_text_double() when the longest text may not fit in
// the buffer: formatted aside and copied.
__attribute__((noinline)) static void put_text_double_aside(FILE *out, double x) {
  char text[fixed_format_14_max + 1];
  size_t length = fixed_format_14(text, x);
  text[length++] = '\n';
  put_bytes(out, text, length);
}

void write_text_double(FILE *out, const void *value) {
  // Formatted in place when the longest text fits; the rare copy kept apart, so
  // that this path needs no frame of its own.
  char *room = room_for(out, fixed_format_14_max + 1);
  if (!room) {
    put_text_double_aside(out, *(const double *)value);
    return;
  }
  size_t length = fixed_format_14(room, *(const double *)value);
  room[length++] = '\n';
  used_room(out, length);
}

void write_text_int(FILE *out, const void *value) {
  // Formatted in place when the longest text ("-2147483648\n") fits, copied
  // otherwise.
  const int32_t whole = *(const int32_t *)value;
  if (char *room = room_for(out, 12)) {
    if ((uint32_t)whole < 100) {
      // The usual counts, one or two digits, without a branch on which.
      const uint32_t tens = (uint32_t)whole / 10, ones = (uint32_t)whole % 10;
      const bool two = tens > 0;
      room[0] = (char)('0' + (two ? tens : ones));
      room[1] = two ? (char)('0' + ones) : '\n';
      room[2] = '\n';
      used_room(out, two ? 3 : 2);
      return;
    }
    char *end = std::to_chars(room, room + 11, whole).ptr;
    *end++ = '\n';
    used_room(out, (size_t)(end - room));
    return;
  }
  char text[12];
  char *end = std::to_chars(text, text + 11, whole).ptr;
  *end++ = '\n';
  put_bytes(out, text, (size_t)(end - text));
}

void write_binary_double(FILE *out, const void *value) {
  put_bytes(out, value, sizeof(double));
}

void write_binary_int(FILE *out, const void *value) {
  put_bytes(out, value, sizeof(int32_t));
}

uint64_t seed_mixin(const char *name) {
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1((const unsigned char *)name, strlen(name), digest);
  uint64_t w = 0;
  for (int i = 7; i >= 0; i--)
    w = w << 8 | digest[i];
  return w + w + w;
}

// The bounds are exact doubles: -2^31, 2^31, 2^32, -2^63 and 2^63.
int32_t saturate_int32(double x) {
  if (isnan(x))
    return 0;
  if (x <= -2147483648.0)
    return INT32_MIN;
  if (x >= 2147483648.0)
    return INT32_MAX;
  return (int32_t)x;
}

uint32_t saturate_uint32(double x) {
  if (isnan(x) || x <= 0.0)
    return 0;
  if (x >= 4294967296.0)
    return UINT32_MAX;
  return (uint32_t)x;
}

int64_t saturate_int64(double x) {
  if (isnan(x))
    return 0;
  if (x <= -9223372036854775808.0)
    return INT64_MIN;
  if (x >= 9223372036854775808.0)
    return INT64_MAX;
  return (int64_t)x;
}
