// main.cpp - main() of fieldprobe: the body in fieldprobe.cpp, and nothing else.
#include "fieldprobe.h"

int main(int argc, char **argv) {
  return fieldprobe_run(argc, argv);
}
