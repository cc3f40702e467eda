// short_fields.h - what the exhaustive tests of fieldprobe's fast measures
// share: every short field over the nine symbols that reach every shape of a
// field, and the verdict of the plain scans and the one test on a field.
#ifndef TESTS_SUPPORT_SHORT_FIELDS_H
#define TESTS_SUPPORT_SHORT_FIELDS_H

#include <string>
#include <vector>

#include "field_spec.h"

// Every field of 1 to most bytes over the nine symbols 0 1 9 + - . e E x,
// shorter first.
std::vector<std::string> short_fields_every(int most);

// Whether field passes spec by the plain scans of the whole field and the one
// test of field_scan.h. The scans read words of eight bytes, which may reach
// past the field's end: the field is scanned from a padded copy.
bool short_fields_plain_passes(const field_spec &spec, const std::string &field);

#endif  // TESTS_SUPPORT_SHORT_FIELDS_H
