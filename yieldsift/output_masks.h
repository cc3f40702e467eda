// output_masks.h - the words of an OUTPUT line decided from byte masks, for the
// common lines: numbers, well-formed colon-quoted words and skipped words. A line
// that would draw a message (a word that starts with a quoting character, an
// ill-formed colon-quoted word), a line that holds a NUL, a word of 64 bytes or
// more and a line of 4096 bytes or more are left to extract_output_values(), which
// stays the rule: for every line decided here the bytes written and value_count are
// the ones it would give.
#ifndef YIELDSIFT_OUTPUT_MASKS_H
#define YIELDSIFT_OUTPUT_MASKS_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "byte_masks.h"

// Decides the rest of an OUTPUT line, text[0, length) (the bytes after the
// keyword's delimiter, its newline the last of them), with the masks of ops. When
// it can, writes its values to out as extract_output_values() does, with one
// write, and returns true; otherwise returns false having written and counted
// nothing. Requires text[length - 1] to be a newline and the 64 bytes after the
// text to be readable.
bool masked_output_values(const byte_mask_ops *ops, FILE *out, const char *text, size_t length,
                          char separator, char terminator);

// Returns whether the word whose bytes are the low length bits of the masks (bit
// 0 its first byte, length 1 to 63) is a number as is_number() has it: non_number
// marks the bytes that are no digit, point, sign or exponent letter.
bool masked_is_number(uint64_t non_number, uint64_t point, uint64_t sign, uint64_t exponent,
                      unsigned length);

#endif  // YIELDSIFT_OUTPUT_MASKS_H
