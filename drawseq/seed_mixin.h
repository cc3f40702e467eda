// seed_mixin.h - the mix-in of -x: a trace file's name made into a number that
// is added to the seed, so that traces of different names differ.
// Used by the front end and by tools/seeds/trace-seed, which must give the same
// value. Keeps no state.
#ifndef DRAWSEQ_SEED_MIXIN_H
#define DRAWSEQ_SEED_MIXIN_H

#include <stdint.h>

// Returns three times the first eight bytes (least significant first) of the
// SHA-1 digest of name's bytes (its NUL not included), modulo 2^64.
uint64_t seed_mixin(const char *name);

#endif  // DRAWSEQ_SEED_MIXIN_H
