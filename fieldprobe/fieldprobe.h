// fieldprobe.h - the driver of fieldprobe, apart from main() (main.cpp), so
// that tests, fuzz targets and benchmarks run whole command lines in process.
#ifndef FIELDPROBE_FIELDPROBE_H
#define FIELDPROBE_FIELDPROBE_H

#include <stdio.h>

#include "line_check.h"

// Runs fieldprobe with argc and argv as main() would get them, in to out
// (standard input to standard output for the program; the help text goes to
// out too), with settings, and returns the exit status (0: every line
// passed). Messages go to standard error. Every failure ends the run through
// end_process() instead of returning.
int fieldprobe_run(int argc, char **argv, FILE *in, FILE *out, const fieldprobe_settings *settings);

// The settings of the program: the fastest masks of this processor, the
// default block.
fieldprobe_settings fieldprobe_default_settings(void);

#endif  // FIELDPROBE_FIELDPROBE_H
