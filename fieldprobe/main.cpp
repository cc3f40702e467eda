// main.cpp - main() of fieldprobe: the driver in fieldprobe.cpp, and nothing else.
#include <stdio.h>

#include "fieldprobe.h"

int main(int argc, char **argv) {
  const fieldprobe_settings settings = fieldprobe_default_settings();
  return fieldprobe_run(argc, argv, stdin, stdout, &settings);
}
