// line_input_streams.cpp - the accepted lines' memory stream and the input's
// bytes.
#include "line_input_streams.h"

#include <stdio.h>
#include <stdlib.h>

#include "line_input.h"

// The stream the accepted lines of the current run go to, and its bytes.
static char *accepted_text = nullptr;
static size_t accepted_size = 0;
static FILE *accepted = nullptr;

void start_accepting(void) {
  if (accepted)
    fclose(accepted);
  free(accepted_text);
  accepted_text = nullptr;
  accepted = open_memstream(&accepted_text, &accepted_size);
  if (!accepted)
    abort();
  input_start(accepted, 0);
}

std::string accepted_bytes(void) {
  flush_line();
  input_copy_accepted_lines();
  fflush(accepted);
  return std::string(accepted_text, accepted_size);
}

FILE *stream_of(const std::string &text) {
  static std::string kept;  // fmemopen reads the bytes in place
  kept = text;
  return fmemopen(kept.data(), kept.size(), "r");
}

std::string rest_of(FILE *in) {
  std::string rest;
  int c;
  while ((c = read_char(in)) != EOF)
    rest += (char)c;
  return rest;
}
