// fieldprobe.h - the body of fieldprobe, apart from main() (main.cpp), so that
// tests and fuzz targets run whole command lines in process.
#ifndef FIELDPROBE_FIELDPROBE_H
#define FIELDPROBE_FIELDPROBE_H

// Runs fieldprobe with argc and argv as main() would get them, standard input
// to standard output, and returns the exit status (0: every line passed).
// Every failure ends the run through end_process() instead of returning.
int fieldprobe_run(int argc, char **argv);

// Which code takes the common lines; every choice gives the same bytes,
// messages and status. The program runs with the default; the tests and the
// fuzz target try each.
enum fieldprobe_path {
  fieldprobe_path_best,      // the fastest masks the processor has, or the word scans
                             // where only the portable masks are (they cost more)
  fieldprobe_path_exact,     // none: every line byte by byte
  fieldprobe_path_words,     // the scans of eight bytes at a time only
  fieldprobe_path_portable,  // the masks of byte_mask_portable, then the word scans
  fieldprobe_path_sse2,      // the masks of byte_mask_sse2, then the word scans
  fieldprobe_path_avx2,      // the masks of byte_mask_avx2, then the word scans
  fieldprobe_path_avx512,    // the masks of byte_mask_avx512, each line's in turn,
                             // then the word scans
};

// Whether this build and processor have path (best, exact and words always).
bool fieldprobe_has_path(fieldprobe_path path);

// Sets the path of the runs that follow (fieldprobe_path_best until then).
// Requires fieldprobe_has_path(path).
void fieldprobe_set_path(fieldprobe_path path);

#endif  // FIELDPROBE_FIELDPROBE_H
