// short_fields.cpp - the short fields and their plain verdict.
#include "short_fields.h"

#include <stdint.h>

#include "field_scan.h"

std::vector<std::string> short_fields_every(int most) {
  static const char symbols[] = "019+-.eEx";
  std::vector<std::string> fields, last = {""};
  for (int length = 1; length <= most; length++) {
    std::vector<std::string> longer;
    for (const std::string &field : last)
      for (const char *symbol = symbols; *symbol; symbol++)
        longer.push_back(field + *symbol);
    fields.insert(fields.end(), longer.begin(), longer.end());
    last = longer;
  }
  return fields;
}

bool short_fields_plain_passes(const field_spec &spec, const std::string &field) {
  const std::string padded = field + std::string(16, ' ');
  const unsigned char *from = (const unsigned char *)padded.data();
  const unsigned char *end = from + field.size();
  switch (spec.family) {
  case family_skip:
    return true;
  case family_integer: {
    scan_integer_record scan;
    return scan_integer_whole(from, end, &scan) &&
           scan_test_integer(spec.kind, &scan) == scan_integer_passes;
  }
  case family_real: {
    scan_real_record scan;
    int64_t precision;
    return scan_real_whole(from, end, &scan) &&
           scan_test_real(&spec, &scan, &precision) == scan_real_passes;
  }
  }
  return false;
}
