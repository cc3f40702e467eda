// whole_lines_bits.cpp - the fast room of whole_lines.cpp once more, compiled for
// processors with the bit instructions BMI1, BMI2 and POPCNT (see there): the same
// source, so the same bytes, in fewer instructions.
#define WHOLE_LINES_BIT_INSTRUCTIONS
#include "whole_lines.cpp"
