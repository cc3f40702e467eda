// trace.cpp - value writers, seed mix-in and saturating conversions.
#include "trace.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <openssl/sha.h>

void write_text_double(FILE *out, const void *value) {
  fprintf(out, "%.14lf\n", *(const double *)value);
}

void write_text_int(FILE *out, const void *value) {
  fprintf(out, "%d\n", *(const int32_t *)value);
}

void write_binary_double(FILE *out, const void *value) {
  fwrite(value, sizeof(double), 1, out);
}

void write_binary_int(FILE *out, const void *value) {
  fwrite(value, sizeof(int32_t), 1, out);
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
