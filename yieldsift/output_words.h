// output_words.h - the words of one OUTPUT line: which are values, and how they are
// written. A word is a run of bytes other than blank, tab and newline. Its first byte
// decides its case: a quoting character (" ' \ `) draws a warning once per line and
// is dropped; a colon starts a colon-quoted word, a value when its only other colon
// is its last byte and a stop of the run otherwise; any other word is a value when
// is_number() accepts it and is skipped silently when not. Values are written byte
// for byte, as they stand in the input.
// State: value_count, module-wide, for the whole run; one thread.
#ifndef YIELDSIFT_OUTPUT_WORDS_H
#define YIELDSIFT_OUTPUT_WORDS_H

#include <stddef.h>
#include <stdio.h>
#include <string.h>

// What the first word of a line is, to the one test of the keyword.
enum output_keyword_test {
  keyword_other,           // not OUTPUT: the line is not an OUTPUT line
  keyword_then_delimiter,  // OUTPUT, then a blank or a tab: the words follow
  keyword_then_nul,        // OUTPUT, then a NUL: an OUTPUT line without words
};

// Tests the first word of line, after its blanks and tabs, for the keyword OUTPUT,
// and sets *end to the byte after the keyword when it is there. Only a blank, a
// tab or a NUL ends the keyword: "OUTPUT\n" is no OUTPUT line. Reads up to seven
// bytes past the blanks, which must be readable even where a NUL or a newline
// among them ends the line: they decide nothing there.
static inline output_keyword_test test_output_keyword(const char *line, const char **end) {
  // Most lines fail at their first byte; the keyword holds no NUL, so a NUL or a
  // newline fails the comparison as any other byte does.
  while (*line == ' ' || *line == '\t')
    line++;
  if (*line != 'O' || memcmp(line + 1, "UTPUT", 5) != 0)
    return keyword_other;
  *end = line + 6;
  if (**end == ' ' || **end == '\t')
    return keyword_then_delimiter;
  return **end == '\0' ? keyword_then_nul : keyword_other;
}

// Values written so far in the run, never reset. Only whether it is 0 matters: it
// decides whether a line ends with the terminator. It stops at INT_MAX rather than
// overflow.
extern int value_count;

// Splits text (writable, NUL-terminated: the rest of an OUTPUT line after the
// keyword's delimiter) into words in place and writes its values to out, the
// separator between the values of the line, then the terminator once value_count is
// not 0. The quoting warning and the colon error go to standard error with a report
// of where they stand on line line_number, out flushed before them. Returns 0 when
// the whole line was handled, 1 right after an ill-formed colon-quoted word
// (nothing more of the line is looked at or written, not even the terminator); the
// caller then ends the run.
int extract_output_values(FILE *out, unsigned long line_number, char *text, char separator,
                          char terminator);

// Returns 1 when the whole of word is a decimal number: an optional sign, then
// digits with an optional point and fraction, or a point and one or more digits;
// an exponent (e or E, optional sign, digits) only after a point. Returns 0 for
// anything else, the empty word included.
int is_number(const char *word);

#endif  // YIELDSIFT_OUTPUT_WORDS_H
