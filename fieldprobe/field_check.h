// field_check.h - the checks of one field on the input: the field's bytes are
// handed out from line_input.h, scanned with field_scan.h and tested against
// the field's spec, and a field that fails is reported there and then.
// Each check is called with the field's first byte not yet read (read and
// pushed back). It reads the field from in as far as it can continue, across
// refills of the input block, leaves the byte that ended it unread, and
// returns when the field meets its format spec. Otherwise it writes the message of the
// first failed test, with line as the line number and the current column,
// shows the line (input_fail()) and ends the process with status 1.
#ifndef FIELDPROBE_FIELD_CHECK_H
#define FIELDPROBE_FIELD_CHECK_H

#include <stdio.h>

#include "field_spec.h"

// For the spec word "*": any bytes up to the next whitespace byte, not examined;
// never fails.
void check_skip_field(const field_spec *spec, unsigned long line, FILE *in);

// For spec kinds d, U, N, u, n: an optional sign, then decimal digits.
void check_integer_field(const field_spec *spec, unsigned long line, FILE *in);

// For spec kinds A (kind_real), F, S and E: a number in fixed or scientific
// notation, with the notation and the precision and significant-digit
// requirements of spec.
void check_real_field(const field_spec *spec, unsigned long line, FILE *in);

#endif  // FIELDPROBE_FIELD_CHECK_H
