// seed_mixin_test.cpp - the seed mix-in of -x against SHA-1's test vector.
#include <gtest/gtest.h>

#include "seed_mixin.h"

TEST(SeedMixin, MixinOfAbcTriplesTheFirstDigestWord) {
  // SHA-1("abc") begins a9 99 3e 36 47 06 81 6a (the standard's test vector).
  EXPECT_EQ(seed_mixin("abc"), 3 * 0x6a810647363e99a9ull);
  EXPECT_EQ(seed_mixin("abc"), 4576522355106106619ull);
  EXPECT_NE(seed_mixin("-"), seed_mixin("abd"));
}
