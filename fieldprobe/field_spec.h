// field_spec.h - the format spec language of fieldprobe: one spec word per
// field position on the command line, parsed into a field_spec.
// A spec word is either one of "*", "d", "U", "N", "u", "n" alone, or a run of
// items LETTER COUNT ["+"], LETTER one of f, s, F, S, E, COUNT decimal digits for
// a number from 1 to 2^31 - 1. f and F set the precision (digits after the
// decimal point), s, S and E the significant digits; F, S and E also fix the
// notation, and at most one of them may stand in a word. A later item for the
// same requirement replaces the earlier one. The empty word is valid:
// kind_real, no requirement.
#ifndef FIELDPROBE_FIELD_SPEC_H
#define FIELDPROBE_FIELD_SPEC_H

#include <stdint.h>

// The kinds of field, in the order of their letters in kind_letters.
enum field_kind : int32_t {
  kind_real = 0,         // A: fixed or scientific notation (no letter of its own)
  kind_fixed = 1,        // F: fixed decimal notation
  kind_scientific = 2,   // S: scientific notation
  kind_skip = 3,         // *: any non-blank run, not examined
  kind_integer = 4,      // d: decimal integer
  kind_positive = 5,     // U: decimal integer > 0
  kind_negative = 6,     // N: decimal integer < 0
  kind_nonnegative = 7,  // u: decimal integer >= 0
  kind_nonpositive = 8,  // n: decimal integer <= 0
  kind_e_format = 9,     // E: what printf's %e writes, a mantissa with or without a
                         // point, an exponent mark and exponent digits
};

// The letter of each kind, indexed by field_kind. Kind A has no letter in a
// spec word: it is what a word without kind letter gets. The lower-case form
// of F is the precision item f, that of S the significant-digits item s; E
// sets the significant digits too, and its lower-case form is no item.
inline constexpr char kind_letters[] = "AFS*dUNunE";

// Turns a count into a lower bound ("at least").
inline constexpr char at_least_mark = '+';

// The three ways a field is checked, one per group of kinds: the paths switch
// on it, never on the kind's value ranges.
enum field_family : int32_t {
  family_real = 0,     // kinds A, F, S, E: a number in fixed or scientific notation
  family_skip = 1,     // kind *: not examined
  family_integer = 2,  // kinds d, U, N, u, n: an optional sign and digits
};

// A requirement: 0 none, n > 0 exactly n, -n at least n (the count had a "+").
struct field_spec {
  field_kind kind;
  int32_t significant_digits;  // set by s, S and E
  int32_t precision;           // set by f and F
  field_family family;         // set with kind, by parse_spec()
};

// Fills spec from the NUL-terminated word. Returns only when the word is
// valid; otherwise writes one message naming the word on standard error and
// ends the process with status 1.
void parse_spec(field_spec *spec, const char *word);

#endif  // FIELDPROBE_FIELD_SPEC_H
