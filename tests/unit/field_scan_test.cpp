// field_scan_test.cpp - every measure of a field held together: every field of
// up to six bytes over the nine symbols 0 1 9 + - . e E x, under spec words
// that reach every measure of the whole-line plan (the integer kinds, f, F, s,
// S and E with 1 and 3 and their + forms, and the empty word), is decided
// alike by the plain scans and the one test of field_scan.h, by the whole-line
// path on each copy of the masks' paths (its lookups, the measures of
// field_masks.h, the byte scans behind them, and the word scans of the portable
// path), in a group and across two, and by the exact check of whole runs.
#include <stdint.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field_scan.h"
#include "field_spec.h"
#include "fieldprobe.h"
#include "line_input.h"
#include "mask_paths.h"
#include "run_in_process.h"
#include "short_fields.h"
#include "whole_lines.h"

// The spec words: each measure of the plan, and the kinds and requirements
// that the one test tells apart.
static const char *const spec_words[] = {
    "d",  "U",  "u",   "N",   "n",  "f1", "f3",  "f1+", "f3+", "F1", "F3",  "F1+", "F3+",
    "s1", "s3", "s1+", "s3+", "S1", "S3", "S1+", "S3+", "E1",  "E3", "E1+", "E3+", ""};

// The blanks before the field on its line: none, and as many as put a field of
// five bytes or more across two groups.
static const size_t lead_blanks[] = {0, 60};

class FieldMeasures : public MaskPathSuite {};

TEST_P(FieldMeasures, EveryShortFieldIsDecidedAsThePlainScanDecidesIt) {
  const std::vector<std::string> fields = short_fields_every(6);
  std::vector<unsigned char> block(input_block_capacity + input_block_margin, ' ');
  for (const char *word : spec_words) {
    field_spec spec;
    parse_spec(&spec, word);
    whole_lines_plan plan;
    ASSERT_TRUE(whole_lines_plan_make(&plan, &spec, 1, masks));
    int differences = 0;
    for (const std::string &field : fields) {
      const bool passes = short_fields_plain_passes(spec, field);
      for (size_t blanks : lead_blanks) {
        // The line, then blanks up to the margin, which the path must not count.
        std::fill(block.begin(), block.begin() + 200, ' ');
        memcpy(block.data() + blanks, field.data(), field.size());
        const size_t size = blanks + field.size() + 1;
        block[size - 1] = '\n';
        unsigned long line = 0;
        whole_lines_stop stop;
        const unsigned char *end =
            whole_lines_take(&plan, block.data(), block.data() + size, &line, &stop);
        const bool taken = end == block.data() + size;
        // The path only accepts: a field it takes passes. On the masks one that
        // passes is taken too, as the plan measures every field it meets; the word
        // scans of the portable path may leave a field to the exact path.
        if ((taken ? !passes : passes && masks->wide) && ++differences <= 10)
          ADD_FAILURE() << "spec '" << word << "', field " << testing::PrintToString(field)
                        << " after " << blanks
                        << " blanks: " << (taken ? "taken, but fails" : "refused, but passes");
      }
    }
    whole_lines_plan_free(&plan);
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, FieldMeasures, testing::ValuesIn(mask_copies_built()),
                         mask_path_test_name);

static int exact_body(int argc, char **argv, FILE *in, FILE *out) {
  const fieldprobe_settings exact = {nullptr, 0};
  return fieldprobe_run(argc, argv, in, out, &exact);
}

TEST(FieldMeasures, TheExactCheckDecidesAsThePlainScan) {
  // The fields of up to three bytes one run each; then all the fields of up to
  // six bytes that the plain scan passes, in one run that passes whole.
  const std::vector<std::string> short_fields = short_fields_every(3);
  const std::vector<std::string> fields = short_fields_every(6);
  for (const char *word : spec_words) {
    field_spec spec;
    parse_spec(&spec, word);
    for (const std::string &field : short_fields) {
      const stream_run run = run_on_streams(exact_body, {"fieldprobe", word}, field + "\n");
      ASSERT_EQ(run.status, short_fields_plain_passes(spec, field) ? 0 : 1)
          << "spec '" << word << "', field " << testing::PrintToString(field) << ": " << run.err;
    }
    std::string passing;
    for (const std::string &field : fields)
      if (short_fields_plain_passes(spec, field))
        passing += field + "\n";
    const stream_run run = run_on_streams(exact_body, {"fieldprobe", word}, passing);
    EXPECT_EQ(run.status, 0) << "spec '" << word << "': " << run.err;
    EXPECT_EQ(run.out, passing) << "spec '" << word << "'";
  }
}
