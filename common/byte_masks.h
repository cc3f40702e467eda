// byte_masks.h - bytes sorted into bit masks, 64 bytes to a group: bit i of a mask
// stands for byte i of its group. Four paths do the same work: a portable one in
// plain C++ for every machine, SSE2 (the x86-64 baseline), AVX2 and AVX-512BW
// (these two chosen at run time where the processor has them). The filters decide their
// common lines from the masks; every path gives the same masks for the same bytes.
// What the filters' fast paths must keep is written in each fast room:
// fieldprobe/whole_lines.h for the checker, yieldsift/whole_lines.h for the
// extractor.
#ifndef COMMON_BYTE_MASKS_H
#define COMMON_BYTE_MASKS_H

#include <stddef.h>
#include <stdint.h>

// The bytes of word that are 0, eight bytes to a word, the byte at the lowest
// address in the lowest bits: the high bit of each such byte, the others 0. A
// byte's high bit is clear after the sum and the or exactly when the byte was 0.
inline uint64_t byte_mask_zero_bytes(uint64_t word) {
  const uint64_t low_bits = 0x7f7f7f7f7f7f7f7f;
  return ~(((word & low_bits) + low_bits) | word | low_bits);
}

// The classes of the bytes of one group.
struct byte_masks {
  uint64_t newline;   // line feed (0x0A)
  uint64_t blank;     // blank (0x20) and tab (0x09)
  uint64_t digit;     // 0 to 9
  uint64_t point;     // .
  uint64_t sign;      // + and -
  uint64_t exponent;  // e and E
  uint64_t colon;     // :
  uint64_t nul;       // NUL (0x00)
  uint64_t space;     // white space in the "C" locale: 0x09 to 0x0D and blank (0x20)
};

// The classes that the checks of numbers need: those of byte_masks, fewer of
// them, so made in less time. Each is a row of masks, one per group, so that
// the bits of any 64 bytes of a class lie in two neighbouring words.
enum number_class {
  number_newline,
  number_space,
  number_digit,
  number_point,
  number_sign,
  number_exponent,
  number_nonzero,  // the digits 1 to 9: made by classify_values only
  number_minus,    // -: made by classify_values only
  number_classes
};

// Sets masks[g] bit i when byte 64 g + i of bytes is a line feed, for g below
// groups. Reads groups * 64 bytes.
typedef void (*newline_mask_function)(const char *bytes, size_t groups, uint64_t *masks);

// Sets masks[g] to the classes of bytes 64 g to 64 g + 63, for g below groups.
// Reads groups * 64 bytes.
typedef void (*class_mask_function)(const char *bytes, size_t groups, byte_masks *masks);

// Sets masks[c * stride + g] to class c of bytes 64 g to 64 g + 63, for c below
// number_nonzero (classify_numbers) or for number_nonzero and number_minus
// (classify_values, for the checks that read the values), and g below groups
// (stride at least groups). Reads groups * 64 bytes.
typedef void (*number_mask_function)(const char *bytes, size_t groups, uint64_t *masks,
                                     size_t stride);

// Copies source[0, length) to copy, each blank and tab replaced by separator. May
// read and write whole 64-byte groups: up to 63 bytes past source + length and
// copy + length, which must be readable and free.
typedef void (*blank_copy_function)(char *copy, const char *source, size_t length, char separator);

enum byte_mask_path {
  byte_mask_portable,
  byte_mask_sse2,
  byte_mask_avx2,
  byte_mask_avx512,
  byte_mask_paths
};

// The functions of one path.
struct byte_mask_ops {
  const char *name;       // "portable", "sse2", "avx2" or "avx512"
  bool wide;              // whether the work is done on vector registers
  bool bit_instructions;  // whether the fast rooms run their scans built for BMI1, BMI2 and
                          // POPCNT (BYTE_MASK_BIT_INSTRUCTIONS) beside these masks
  newline_mask_function newlines;
  class_mask_function classify;
  number_mask_function classify_numbers;
  number_mask_function classify_values;
  blank_copy_function copy_blanks_made;
};

// The fast rooms build their scans twice on x86-64: for the baseline, and for
// processors with the bit instructions BMI1, BMI2 and POPCNT, on entries that
// carry this target. Only what is inlined into such an entry is compiled for
// them: a function it calls and does not inline is the baseline's, which every
// caller may share. Elsewhere there is no second copy: bit_instructions is never set.
#if defined(__x86_64__)
#define BYTE_MASK_BIT_INSTRUCTIONS __attribute__((target("bmi,bmi2,popcnt")))
#endif

// The functions of path; null when this build or this processor lacks it (SSE2,
// AVX2 and AVX-512 exist only on x86-64, AVX2 and AVX-512 only where the
// processor has them; AVX-512 is the byte and word instructions, AVX-512BW).
// Beside the masks of AVX2 and AVX-512, whose processors have the bit
// instructions, the fast rooms run their scans built for them once the
// processor says so too; beside the portable and SSE2 masks they run the
// baseline's, as a processor without AVX2 does.
const byte_mask_ops *byte_mask_ops_of(byte_mask_path path);

// The functions of path with the fast rooms' scans of the baseline (bits false)
// or of the bit instructions (bits true), whichever the masks are; null when this
// build or this processor lacks the path or the copy. For the tests, which run
// every copy the processor can run.
const byte_mask_ops *byte_mask_copy_of(byte_mask_path path, bool bits);

// The name of path's functions ("portable", "sse2", ...) when this build has
// the path, whether or not this processor has it; null otherwise.
const char *byte_mask_path_name(byte_mask_path path);

// The fastest path this processor has.
const byte_mask_ops *byte_mask_best();

#endif  // COMMON_BYTE_MASKS_H
