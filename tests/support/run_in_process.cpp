// run_in_process.cpp - the jump-back handler and the argv builder.
#include "run_in_process.h"

#include <getopt.h>
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "ending.h"

// The jump target of the current run and the status it ended with.
static jmp_buf run_end;
static int run_status;

static void jump_back(int status) {
  run_status = status;
  longjmp(run_end, 1);
}

int run_in_process(int (*body)(int, char **), const std::vector<std::string> &words) {
  std::vector<std::string> copies = words;
  std::vector<char *> argv;
  for (std::string &w : copies)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  optind = 0;  // glibc: a full restart of getopt, permutation state included
  ending_hook = jump_back;
  // volatile: read after a longjmp back into this frame.
  volatile int status = 0;
  if (setjmp(run_end) == 0)
    status = body((int)copies.size(), argv.data());
  else
    status = run_status;
  ending_hook = nullptr;
  return status;
}

// The body and streams of the current run_on_streams().
static int (*stream_body)(int, char **, FILE *, FILE *);
static FILE *stream_in;
static FILE *stream_out;

static int body_on_streams(int argc, char **argv) {
  return stream_body(argc, argv, stream_in, stream_out);
}

stream_run run_on_streams(int (*body)(int, char **, FILE *, FILE *),
                          const std::vector<std::string> &words, const std::string &input) {
  stream_in = fmemopen((void *)input.data(), input.size(), "r");
  char *out_bytes = nullptr;
  size_t out_size = 0;
  stream_out = open_memstream(&out_bytes, &out_size);
  char *err_bytes = nullptr;
  size_t err_size = 0;
  FILE *err = open_memstream(&err_bytes, &err_size);
  if (!stream_in || !stream_out || !err)
    abort();
  stream_body = body;
  FILE *saved_stderr = stderr;
  stderr = err;
  const int status = run_in_process(body_on_streams, words);
  stderr = saved_stderr;
  fclose(err);
  fclose(stream_out);
  fclose(stream_in);
  stream_run result = {status, std::string(out_bytes, out_size), std::string(err_bytes, err_size)};
  free(out_bytes);
  free(err_bytes);
  return result;
}
