// yieldsift_fuzz.cpp - the extractor's whole line loop on fuzz input, on every path
// this build and processor have (the whole lines from the masks of the portable,
// SSE2, AVX2 and AVX-512BW paths, and the exact reader alone), each held against
// the plain fgets() loop: standard output, standard error and the status must be
// the same bytes.
// The first two bytes choose the run: the output mode, whether the input is read
// through a descriptor or a memory stream, the line size and the block size of the
// reads; the rest is the input.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "fgets_line_loop.h"
#include "line_loop.h"
#include "output_words.h"

struct captured {
  std::string out;
  std::string err;
  int status;
};

// Runs loop on bytes with settings; standard error is caught in a memory stream
// for the run.
static captured run(int (*loop)(FILE *, FILE *, const line_loop_settings *),
                    const std::string &bytes, bool with_descriptor,
                    const line_loop_settings &settings) {
  FILE *in;
  if (with_descriptor) {
    int fd = memfd_create("yieldsift-fuzz", 0);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != (ssize_t)bytes.size() ||
        lseek(fd, 0, SEEK_SET) != 0)
      abort();
    in = fdopen(fd, "r");
  } else {
    in = fmemopen((void *)bytes.data(), bytes.size(), "r");
  }
  if (!in)
    abort();
  char *out_bytes = nullptr, *err_bytes = nullptr;
  size_t out_length = 0, err_length = 0;
  FILE *out = open_memstream(&out_bytes, &out_length);
  FILE *err = open_memstream(&err_bytes, &err_length);
  if (!out || !err)
    abort();
  FILE *saved_stderr = stderr;
  stderr = err;
  value_count = 0;
  int status = loop(in, out, &settings);
  stderr = saved_stderr;
  fclose(in);
  fclose(out);
  fclose(err);
  captured result = {std::string(out_bytes, out_length), std::string(err_bytes, err_length),
                     status};
  free(out_bytes);
  free(err_bytes);
  return result;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 3)
    return 0;
  static const size_t line_sizes[] = {2, 3, 4, 5, 8, 16, 31, 100, 4096, 16384};
  line_loop_settings settings = {};
  settings.separator = data[0] & 1 ? ' ' : '\n';
  settings.terminator = '\n';
  bool with_descriptor = data[0] & 2;
  settings.max_line_size = data[0] >> 4 < 10 ? line_sizes[data[0] >> 4] : 2 + data[1];
  settings.read_block_size = data[1] & 0x80 ? 0 : 1 + (data[1] & 0x7f);
  std::string input((const char *)data + 2, size - 2);

  captured expected = run(fgets_line_loop, input, false, settings);
  // The exact path (-1) and the masks of every path the processor has.
  for (int path = -1; path < byte_mask_paths; path++) {
    settings.masks = path < 0 ? nullptr : byte_mask_ops_of((byte_mask_path)path);
    if (path >= 0 && !settings.masks)
      continue;
    captured got = run(line_loop_run, input, with_descriptor, settings);
    if (got.out != expected.out || got.err != expected.err || got.status != expected.status)
      abort();
  }
  return 0;
}
