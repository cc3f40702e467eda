// drawseq_main.cpp - main() of both trace generators, in a file of its own so
// that a build with a main of its own (the fuzz targets) can link the body.
#include "drawseq_frontend.h"

int main(int argc, char **argv) { return drawseq_run(argc, argv); }
