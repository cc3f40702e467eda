// output_words.cpp - classification and writing of the words of OUTPUT lines.
// Words are split inside the caller's line buffer and written from there; nothing
// is copied or allocated. One thread writes: the streams are used unlocked.
#include "output_words.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

int value_count = 0;

// The number recogniser: a state per row; column 0 is 1 for an accepting state,
// columns 1 to 4 the next state for a byte of classes 1 to 4, -1 to reject.
static const int number_states[9][5] = {
    {0, 4, 8, -1, 3},    // 0: nothing read yet
    {0, -1, 7, -1, -1},  // 1: an exponent letter and its sign
    {0, -1, 7, -1, 1},   // 2: an exponent letter
    {0, 4, 8, -1, -1},   // 3: a leading sign
    {0, -1, 5, -1, -1},  // 4: a point with no digit before it
    {1, -1, 5, 2, -1},   // 5: digits after a point that had no digit before it
    {1, -1, 6, 2, -1},   // 6: digits, a point, and any fraction digits
    {1, -1, 7, -1, -1},  // 7: exponent digits
    {1, 6, 8, -1, -1},   // 8: integer digits
};

// Returns the recogniser's class of byte c: 1 point, 2 digit, 3 exponent letter,
// 4 sign, 0 for every other byte.
static int grammar_byte_class(char c) {
  switch (c) {
  case '.':
    return 1;
  case 'e':
  case 'E':
    return 3;
  case '+':
  case '-':
    return 4;
  default:
    return c >= '0' && c <= '9' ? 2 : 0;
  }
}

int is_number(const char *word) {
  int state = 0;
  int result = 0;
  // The empty word stops at once: its NUL is in no class.
  do {
    int byte_class = grammar_byte_class(*word);
    if (byte_class == 0)
      return 0;
    state = number_states[state][byte_class];
    if (state < 0)
      return 0;
    result = number_states[state][0];
  } while (*++word != '\0');
  return result;
}

static const char word_delimiters[] = " \t\n";

// Writes on standard error where the offending word stands: stretch runs from just
// after the delimiter that ended the preceding word to the end of the offending
// word, rest is the unsplit remainder of the line. The report always ends with one
// newline, whether or not rest brings its own.
static void report_context(unsigned long line_number, const char *stretch, const char *rest) {
  size_t rest_length = strlen(rest);
  const char *newline = rest_length > 0 && rest[rest_length - 1] == '\n' ? "" : "\n";
  fprintf(stderr, "line %lu: OUTPUT ... %s ... %s%s", line_number, stretch, rest, newline);
}

int extract_output_values(FILE *out, unsigned long line_number, char *text, char separator,
                          char terminator) {
  bool separator_pending = false;
  bool warned = false;
  char *stretch = text;
  for (;;) {
    char *word = stretch + strspn(stretch, word_delimiters);
    if (*word == '\0')
      break;
    char *end = word + strcspn(word, word_delimiters);
    char *rest = end;
    if (*end != '\0') {
      *end = '\0';
      rest = end + 1;
    }

    bool is_value;
    switch (word[0]) {
    case '"':
    case '\'':
    case '\\':
    case '`':
      if (!warned) {
        fflush(out);  // the values before the message come first where the streams meet
        fputs(
            "warning: conventional quoting characters and escaping \\ have no special "
            "meaning on OUTPUT lines.\n",
            stderr);
        report_context(line_number, stretch, rest);
        warned = true;
      }
      is_value = false;
      break;
    case ':': {
      const char *close = strchr(word + 1, ':');
      if (!close || close[1] != '\0') {
        // The message has no closing parenthesis.
        fflush(out);
        fputs(
            "error: colon-quoted string ill formed (contains whitespace or intermediate "
            "colon\n",
            stderr);
        report_context(line_number, stretch, rest);
        return 1;
      }
      is_value = true;
      break;
    }
    default:
      is_value = is_number(word);
      break;
    }

    if (is_value) {
      if (separator_pending)
        putc_unlocked(separator, out);
      separator_pending = true;
      fputs_unlocked(word, out);
      if (value_count < INT_MAX)
        value_count++;
    }
    stretch = rest;
  }
  // A line without values still ends the output line once the run has written any.
  if (value_count != 0)
    putc_unlocked(terminator, out);
  return 0;
}
