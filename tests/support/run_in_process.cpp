// run_in_process.cpp - the jump-back handler, the argv builder and the
// capture of a run's streams.
#include "run_in_process.h"

#include <getopt.h>
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include "ending.h"

// The jump target of the current run and the status it ended with.
static jmp_buf run_end;
static int run_status;

// The status travels in run_status because longjmp() cannot deliver 0: setjmp() would return 1
// instead.
static void jump_back(int status) {
  run_status = status;
  longjmp(run_end, 1);
}

int run_in_process(int (*body)(int, char **), const std::vector<std::string> &words) {
  std::vector<std::string> copies = words;
  std::vector<char *> argv;
  // argv points into copies, which stays unchanged in size until the body is done, so the pointers
  // hold.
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
  // Cleared on both ways out: run_end refers to this frame, which is gone after the return.
  ending_hook = nullptr;
  return status;
}

FILE *input_of_bytes(const std::string &bytes, bool through_descriptor) {
  if (!through_descriptor)
    return fmemopen((void *)bytes.data(), bytes.size(), "r");
  const int fd = memfd_create("run-input", 0);
  if (fd < 0)
    return nullptr;
  // write() may take fewer bytes than asked: if 6 of 10 go, the next pass writes 4 from offset 6.
  // Empty input skips the loop.
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      close(fd);
      return nullptr;
    }
    done += (size_t)n;
  }
  // The writes left the offset at the end, where a reader would meet end of file at once.
  if (lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    return nullptr;
  }
  return fdopen(fd, "r");
}

stream_run run_capturing(FILE *in, const std::function<int(FILE *in, FILE *out)> &body) {
  char *out_bytes = nullptr;
  size_t out_size = 0;
  FILE *out = open_memstream(&out_bytes, &out_size);
  char *err_bytes = nullptr;
  size_t err_size = 0;
  FILE *err = open_memstream(&err_bytes, &err_size);
  if (!out || !err)
    abort();
  FILE *saved_stderr = stderr;
  stderr = err;
  const int status = body(in, out);
  stderr = saved_stderr;
  // Closing flushes both memory streams and settles their buffers and sizes, which are copied
  // below and then freed here.
  fclose(err);
  fclose(out);
  stream_run result = {std::string(out_bytes, out_size), std::string(err_bytes, err_size), status};
  free(out_bytes);
  free(err_bytes);
  return result;
}

stream_run run_on_bytes(const std::string &input, bool through_descriptor,
                        const std::function<int(FILE *in, FILE *out)> &body) {
  FILE *in = input_of_bytes(input, through_descriptor);
  if (!in)
    abort();
  const stream_run result = run_capturing(in, body);
  fclose(in);
  return result;
}

// The body and streams of the current run_on_streams().
static int (*stream_body)(int, char **, FILE *, FILE *);
static FILE *stream_in;
static FILE *stream_out;

// run_in_process() passes only argc and argv, so the streams reach the body through the statics,
// one run at a time.
static int body_on_streams(int argc, char **argv) {
  return stream_body(argc, argv, stream_in, stream_out);
}

stream_run run_on_streams(int (*body)(int, char **, FILE *, FILE *),
                          const std::vector<std::string> &words, const std::string &input) {
  stream_body = body;
  // run_in_process() sits innermost, so a run that ends through end_process() lands back inside
  // this lambda and returns normally; run_capturing() then still restores stderr and closes its
  // streams.
  return run_on_bytes(input, false, [&](FILE *in, FILE *out) {
    stream_in = in;
    stream_out = out;
    return run_in_process(body_on_streams, words);
  });
}
