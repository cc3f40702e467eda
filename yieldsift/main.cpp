// main.cpp - main() of yieldsift and yieldrow: the body in yieldsift.cpp, and
// nothing else.
#include "yieldsift.h"

int main(int argc, char **argv) { return yieldsift_run(argc, argv); }
