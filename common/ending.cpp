// ending.cpp - exit() and _Exit(), or the harness's handler in their place.
#include "ending.h"

#include <stdlib.h>

ending_handler ending_hook = nullptr;

void end_process(int status) {
  if (ending_hook)
    ending_hook(status);
  exit(status);
}

void end_process_at_once(int status) {
  if (ending_hook)
    ending_hook(status);
  _Exit(status);
}
