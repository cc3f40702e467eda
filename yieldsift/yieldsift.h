// yieldsift.h - the body of the output extractor, apart from main() (main.cpp),
// so that tests and fuzz targets run whole command lines in process.
#ifndef YIELDSIFT_YIELDSIFT_H
#define YIELDSIFT_YIELDSIFT_H

// Runs the extractor with argc and argv as main() would get them, standard
// input to standard output, and returns the exit status. A bad command line
// and the help end the run through end_process() instead of returning.
int yieldsift_run(int argc, char **argv);

#endif  // YIELDSIFT_YIELDSIFT_H
