// seed_mixin.cpp - the mix-in of -x, from OpenSSL's one-shot SHA1(). Check
// value: "abc" gives 4576522355106106619 (its digest begins a9 99 3e 36 47 06 81
// 6a, the standard's test vector).
#include "seed_mixin.h"

#include <string.h>

#include <openssl/sha.h>

uint64_t seed_mixin(const char *name) {
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1((const unsigned char *)name, strlen(name), digest);
  uint64_t w = 0;
  for (int i = 7; i >= 0; i--)
    w = w << 8 | digest[i];
  return w + w + w;
}
