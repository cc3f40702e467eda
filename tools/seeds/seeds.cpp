// seeds.cpp - seed rules of both trace generators and replication seeds.
// Lehmer arithmetic: modulus 2147483647, so a product of two states stays below
// 2^62 and fits 64 bits. Mixers: splitmix64's finaliser (Steele, Lea and Flood,
// 2014) for the base of both programs, and the 32-bit finaliser of MurmurHash3
// for gsl-drawseq's index; each is a bijection, and the 32-bit one maps 0, and
// only 0, to 0.
#include "seeds.h"

#include <stdint.h>

static const uint64_t modulus = 2147483647;
static const uint64_t multiplier = 48271;
static const uint64_t top_bit = (uint64_t)1 << 63;

seed_effect seed_effect_of(seed_program program, uint64_t operand, bool mixin_wanted,
                           uint64_t mixin) {
  if (!mixin_wanted)
    mixin = 0;
  if (program == program_gsl) {
    uint64_t sum = operand + mixin;  // modulo 2^64
    return sum == 0 ? seed_effect{seed_refused, 0, 0} : seed_effect{seed_used, sum, 0};
  }
  if (operand >= top_bit)
    return {seed_clock, 0, 0};
  uint64_t sum = (operand + mixin) & ~top_bit;  // modulo 2^63
  if (sum == 0)
    return {seed_refused, 0, 0};
  if (sum % modulus == 0)
    return {seed_prompt, 0, 0};
  return {seed_used, sum, sum % modulus};
}

uint64_t lehmer_product(uint64_t x, uint64_t y) { return x * y % modulus; }

uint64_t lehmer_jump(uint64_t x, uint64_t n) {
  uint64_t power = 1;
  for (uint64_t base = multiplier; n != 0; n >>= 1, base = lehmer_product(base, base))
    if (n & 1)
      power = lehmer_product(power, base);
  return lehmer_product(x, power);
}

static uint64_t splitmix64(uint64_t z) {
  z += 0x9e3779b97f4a7c15;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
  z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
  return z ^ (z >> 31);
}

static uint32_t mix32(uint32_t h) {
  h ^= h >> 16;
  h *= 0x85ebca6b;
  h ^= h >> 13;
  h *= 0xc2b2ae35;
  h ^= h >> 16;
  return h;
}

uint64_t korvel_first_seed(uint64_t base) { return splitmix64(base) % korvel_cycle + 1; }

uint64_t korvel_replication_seed(uint64_t base, uint64_t index, uint64_t spacing) {
  return lehmer_jump(korvel_first_seed(base), index * spacing);
}

uint64_t gsl_replication_seed(uint64_t base, uint64_t index) {
  // index in 0..2^32 - 2 walks once through 1..2^32 - 1, where mix32 never gives 0.
  uint64_t start = splitmix64(base) & 0xffffffff;
  uint64_t x = (start + index) % gsl_seed_limit + 1;
  return mix32((uint32_t)x);
}
