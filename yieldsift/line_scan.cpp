// line_scan.cpp - lines taken whole out of the data read. On the wide paths the
// newlines come from masks made 32 groups (2 KiB) at a time, so the data is
// scanned once and each line costs a bit search; the portable path asks memchr()
// for each line. A line's keyword test reads at most six bytes past the blanks
// before it: a line feed among them fails the test first.
#include "line_scan.h"

#include <string.h>

#include "output_masks.h"

// What take_line() did with a line.
enum line_taken { left_to_exact_loop, taken, taken_output_line };

// Handles the line whose first word starts at keyword (behind the blanks and tabs
// that begin the line) and whose newline is at newline.
static inline line_taken take_line(line_scan_run *run, const char *keyword,
                                   const char *newline) {
  if (keyword[0] != 'O' || memcmp(keyword + 1, "UTPUT", 5) != 0)
    return taken;
  char delimiter = keyword[6];
  if (delimiter != ' ' && delimiter != '\t')
    return delimiter == '\0' ? left_to_exact_loop : taken;  // OUTPUT, then a NUL: no words
  const char *rest = keyword + 7;
  if (!masked_output_values(run->ops, run->out, rest, (size_t)(newline + 1 - rest),
                            run->separator, run->terminator))
    return left_to_exact_loop;
  return taken_output_line;
}

// Whether run->out has failed after an OUTPUT line: the run then ends after that
// line, as in the exact loop.
static inline bool output_failed(line_scan_run *run, line_taken how) {
  if (how == taken_output_line && ferror_unlocked(run->out)) {
    run->write_failed = true;
    return true;
  }
  return false;
}

// One memchr() a line: the portable path.
static size_t scan_with_memchr(line_scan_run *run, const char *data, size_t available) {
  size_t from = 0;
  for (;;) {
    size_t limit = available - from < run->most ? available - from : run->most;
    const char *found = (const char *)memchr(data + from, '\n', limit);
    if (!found)
      return from;  // the last bytes, or a line too long: the exact loop's
    const char *keyword = data + from;
    while (*keyword == ' ' || *keyword == '\t')
      keyword++;
    line_taken how = take_line(run, keyword, found);
    if (how == left_to_exact_loop)
      return from;
    run->line_number++;
    from = (size_t)(found - data) + 1;
    if (output_failed(run, how))
      return from;
  }
}

enum { batch_groups = 32 };

// The newlines from masks made 32 groups (2 KiB) at a time, each line a bit search.
static size_t scan_with_masks(line_scan_run *run, const char *data, size_t available) {
  const size_t groups = (available + 63) / 64;
  if (groups == 0)
    return 0;
  uint64_t masks[batch_groups];
  size_t batch = 0, count = 0;  // masks[0, count) are of the groups from batch on
  size_t group = 0;             // the group of current
  uint64_t current = 0;         // its newlines not taken yet
  size_t from = 0;
  for (;;) {
    while (current == 0) {
      if (count > 0 && ++group >= groups)
        return from;
      if (group >= batch + count) {
        batch = group;
        count = groups - batch < (size_t)batch_groups ? groups - batch : (size_t)batch_groups;
        run->ops->newlines(data + 64 * batch, count, masks);
        if (batch + count == groups && available % 64 != 0)
          masks[count - 1] &= ((uint64_t)1 << (available % 64)) - 1;
      }
      current = masks[group - batch];
    }
    size_t newline = 64 * group + (size_t)__builtin_ctzll(current);
    current &= current - 1;
    if (newline - from >= run->most)
      return from;  // too long: the exact loop reports it
    const char *keyword = data + from;
    while (*keyword == ' ' || *keyword == '\t')
      keyword++;
    line_taken how = take_line(run, keyword, data + newline);
    if (how == left_to_exact_loop)
      return from;
    run->line_number++;
    from = newline + 1;
    if (output_failed(run, how))
      return from;
  }
}

size_t line_scan_lines(line_scan_run *run, const char *data, size_t available) {
  return run->ops->wide ? scan_with_masks(run, data, available)
                        : scan_with_memchr(run, data, available);
}
