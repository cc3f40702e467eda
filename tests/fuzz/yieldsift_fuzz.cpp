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

#include <string>

#include "fgets_line_loop.h"
#include "line_loop.h"
#include "output_words.h"
#include "run_in_process.h"

// Runs loop on bytes with settings, from a fresh value count.
static stream_run run(int (*loop)(FILE *, FILE *, const line_loop_settings *),
                      const std::string &bytes, bool with_descriptor,
                      const line_loop_settings &settings) {
  return run_on_bytes(bytes, with_descriptor, [&](FILE *in, FILE *out) {
    value_count = 0;
    return loop(in, out, &settings);
  });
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

  stream_run expected = run(fgets_line_loop, input, false, settings);
  // The exact path (-1) and the masks of every path the processor has, with each
  // copy of the fast room's scan it can run.
  for (int path = -1; path < byte_mask_paths; path++) {
    for (bool bits : {false, true}) {
      settings.masks = path < 0 ? nullptr : byte_mask_copy_of((byte_mask_path)path, bits);
      if ((path >= 0 && !settings.masks) || (path < 0 && bits))
        continue;
      stream_run got = run(line_loop_run, input, with_descriptor, settings);
      if (got != expected)
        abort();
    }
  }
  return 0;
}
