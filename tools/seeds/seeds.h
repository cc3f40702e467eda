// seeds.h - the seeds of both trace generators, as a run will use them, and
// seeds for replications that give independent traces.
// No state. korvel-drawseq's generator: state <- 48271 * state mod 2147483647;
// gsl-drawseq's: GSL's taus2, whose seeding reads only the low 32 bits of the seed.
#ifndef TOOLS_SEEDS_H
#define TOOLS_SEEDS_H

#include <stdint.h>

// The program a seed is meant for.
enum seed_program { program_gsl, program_korvel };

// What a run makes of its seed operand.
enum seed_outcome {
  seed_used,     // the generator starts from the seed below
  seed_clock,    // korvel-drawseq: stream 0 starts from the clock; no seed repeats it
  seed_prompt,   // korvel-drawseq: the seed reduces to 0 and the run asks for one
  seed_refused,  // the seed after the mix-in is 0: the check stop "seed > 0", no trace
};

// A run's seed: the outcome and, for seed_used, the seed the generator gets.
struct seed_effect {
  seed_outcome outcome;
  uint64_t seed;   // seed_used: the seed after the mix-in, which repeats the
                   // trace when given without -x; 0 otherwise
  uint64_t state;  // korvel-drawseq and seed_used: the first state of stream 0
                   // (seed mod 2147483647); 0 otherwise
};

// Returns what program makes of the seed operand, with the mix-in value mixin
// added when mixin_wanted (the value seed_mixin() gives for the trace file name).
// gsl-drawseq adds the mix-in modulo 2^64. korvel-drawseq takes the clock for an
// operand of 2^63 or more, with -x or without, and adds the mix-in to a smaller
// operand modulo 2^63; a seed that is a multiple of 2147483647 is then the prompt.
// Both stop at a seed of 0.
seed_effect seed_effect_of(seed_program program, uint64_t operand, bool mixin_wanted,
                           uint64_t mixin);

// korvel-drawseq's replication seeds: seed 0 is korvel_first_seed(base), and
// seed index stands spacing draws of the Lehmer sequence after seed index - 1,
// so that the seeds start disjoint stretches of spacing draws while index *
// spacing stays within korvel_cycle. With korvel_seed_spacing they are the
// starts of the generator's streams 0 to 255 after seeding with seed 0.
// Requires index * spacing < korvel_cycle. The result lies in 1..2147483646.
uint64_t korvel_replication_seed(uint64_t base, uint64_t index, uint64_t spacing);
static const uint64_t korvel_seed_spacing = 8367782;  // 22925 = 48271^8367782 mod 2^31 - 1
static const uint64_t korvel_seed_limit = 256;        // 256 * 8367782 <= korvel_cycle
static const uint64_t korvel_cycle = 2147483646;      // the period: 48271 is a primitive root

// The first seed of a set: splitmix64(base) reduced to 1..2147483646. The mixer
// keeps bases in a small ratio (100 and 200) from choosing seeds in that ratio,
// whose traces correlate; any two bases give unrelated starts.
uint64_t korvel_first_seed(uint64_t base);

// gsl-drawseq's replication seeds: a 32-bit mixing bijection of (low 32 bits of
// splitmix64(base)) + index, taken in 1..2^32 - 1. Distinct for distinct index
// below gsl_seed_limit, never 0, and below 2^32: the part of a seed that the
// taus2 seeding reads. Requires index < gsl_seed_limit.
uint64_t gsl_replication_seed(uint64_t base, uint64_t index);
static const uint64_t gsl_seed_limit = 4294967295;

// The state n draws after state x of korvel-drawseq's generator (x in
// 1..2147483646): x * 48271^n mod 2147483647.
uint64_t lehmer_jump(uint64_t x, uint64_t n);

// x * y mod 2147483647, for x and y below 2^32: one jump of lehmer_jump(1, n)
// draws applied to the state x.
uint64_t lehmer_product(uint64_t x, uint64_t y);

#endif  // TOOLS_SEEDS_H
