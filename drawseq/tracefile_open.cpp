// tracefile_open.cpp - the programs' trace file opener: fopen() itself. In a
// file of its own so that the fuzz targets link one that never reaches the file
// system.
#include "drawseq_frontend.h"

#include <stdio.h>

FILE *tracefile_open(const char *path, const char *mode) { return fopen(path, mode); }
