// parsing_fuzz.cpp - every parse_x_* helper on arbitrary words: no crash, no
// undefined behaviour, and a failure never claims a value.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "parsing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string word((const char *)data, size);
  const char *w = word.c_str();  // stops at the first NUL, as a command-line word does
  FILE *sink = fopen("/dev/null", "w");
  char c;
  int i;
  unsigned u;
  unsigned long ul;
  size_t z;
  double d;
  parse_x_char(w, "%c", &c, "c", sink);
  parse_x_int(w, "%d", &i, "i", sink);
  parse_x_unsigned(w, "%u", &u, "u", sink);
  parse_x_ulong(w, "%lu", &ul, "ul", sink);
  parse_x_size_t(w, "%lu", &z, "z", sink);
  parse_x_double(w, "%lf", &d, "d", sink);
  // An empty or blank word never parses as a number.
  if (strspn(w, " \t\n\v\f\r") == strlen(w) && parse_x_double(w, "%lf", &d, nullptr, sink))
    abort();
  fclose(sink);
  return 0;
}
