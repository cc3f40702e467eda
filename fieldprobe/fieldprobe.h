// fieldprobe.h - the body of fieldprobe, apart from main() (main.cpp), so that
// tests and fuzz targets run whole command lines in process.
#ifndef FIELDPROBE_FIELDPROBE_H
#define FIELDPROBE_FIELDPROBE_H

// Runs fieldprobe with argc and argv as main() would get them, standard input
// to standard output, and returns the exit status (0: every line passed).
// Every failure ends the run through end_process() instead of returning.
int fieldprobe_run(int argc, char **argv);

#endif  // FIELDPROBE_FIELDPROBE_H
