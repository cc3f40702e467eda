// field_spec_test.cpp - spec words and what they become, or how they are refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "field_spec.h"

TEST(FieldSpec, ValidWordsGiveTheirKindAndRequirements) {
  // Requirements: 0 none, n exactly n, -n at least n.
  struct {
    const char *word;
    field_kind kind;
    int32_t significant_digits;
    int32_t precision;
    field_family family;  // how a path checks the field: by the kind's group
  } rows[] = {
      {"*", kind_skip, 0, 0, family_skip},
      {"d", kind_integer, 0, 0, family_integer},
      {"U", kind_positive, 0, 0, family_integer},
      {"N", kind_negative, 0, 0, family_integer},
      {"u", kind_nonnegative, 0, 0, family_integer},
      {"n", kind_nonpositive, 0, 0, family_integer},
      {"", kind_real, 0, 0, family_real},
      {"f05", kind_real, 0, 5, family_real},
      {"f3+", kind_real, 0, -3, family_real},
      {"f3f5", kind_real, 0, 5, family_real},  // a later item replaces an earlier one
      {"F3f5", kind_fixed, 0, 5, family_real},
      {"F2f3", kind_fixed, 0, 3, family_real},
      {"s2F3", kind_fixed, 2, 3, family_real},
      {"S5", kind_scientific, 5, 0, family_real},
      {"f8+s4+", kind_real, -4, -8, family_real},
      {"S2+f3+", kind_scientific, -2, -3, family_real},
      {"f4s3", kind_real, 3, 4, family_real},
      {"f2147483647", kind_real, 0, 2147483647, family_real},  // the largest count
      {"s2147483647+", kind_real, -2147483647, 0, family_real},
      // E sets the significant digits as s does, and fixes the notation.
      {"E7", kind_e_format, 7, 0, family_real},
      {"E7+", kind_e_format, -7, 0, family_real},
      {"E7f6", kind_e_format, 7, 6, family_real},
      {"f6+E07", kind_e_format, 7, -6, family_real},
      {"E7s3", kind_e_format, 3, 0, family_real},
      {"s3E7", kind_e_format, 7, 0, family_real},
  };
  for (const auto &row : rows) {
    // Filled with other values first, so that every field must be set.
    field_spec spec = {kind_skip, 9, 9, family_integer};
    parse_spec(&spec, row.word);
    EXPECT_EQ(spec.kind, row.kind) << "'" << row.word << "'";
    EXPECT_EQ(spec.family, row.family) << "'" << row.word << "'";
    EXPECT_EQ(spec.significant_digits, row.significant_digits) << "'" << row.word << "'";
    EXPECT_EQ(spec.precision, row.precision) << "'" << row.word << "'";
  }
}

TEST(FieldSpecDeathTest, InvalidWordsAreRefusedWithTheirMessage) {
  struct {
    const char *word;
    const char *message;
  } rows[] = {
      {"d5", "\nfieldprobe error: cannot require two different formats 'd5'\n"},
      {"uu", "\nfieldprobe error: cannot require two different formats 'uu'\n"},
      {"*x", "\nfieldprobe error: cannot require two different formats '*x'\n"},
      {"**", "\nfieldprobe error: cannot require two different formats '**'\n"},
      {"F2S3", "\nfieldprobe error: cannot require two different formats 'F2S3'\n"},
      {"S1S1", "\nfieldprobe error: cannot require two different formats 'S1S1'\n"},
      {"F2F3", "\nfieldprobe error: cannot require two different formats 'F2F3'\n"},
      {"f", "invalid format 'f': expecting + or digit, found end of spec\n"},
      {"s12F", "invalid format 's12F': expecting + or digit, found end of spec\n"},
      {"fx", "invalid format 'fx': expecting digit, found x at character 2\n"},
      {"f+3", "invalid format 'f+3': expecting digit, found + at character 2\n"},
      {"f0", "invalid format 'f0': could not parse positive integer at character 2\n"},
      {"f00", "invalid format 'f00': could not parse positive integer at character 2\n"},
      {"s3f000+", "invalid format 's3f000+': could not parse positive integer at character 4\n"},
      // One past the largest signed 32-bit count, and far past it.
      {"f2147483648",
       "invalid format 'f2147483648': could not parse positive integer at "
       "character 2\n"},
      {"s1f99999999999999999999",
       "invalid format 's1f99999999999999999999': could not parse "
       "positive integer at character 4\n"},
      {"A", "invalid format 'A' at character 1\n"},
      {"f3x", "invalid format 'f3x' at character 3\n"},
      {"f3++", "invalid format 'f3++' at character 4\n"},
      {"-h", "invalid format '-h' at character 1\n"},
      {" d", "invalid format ' d' at character 1\n"},
      {"f1 ", "invalid format 'f1 ' at character 3\n"},
      {"f1d", "invalid format 'f1d' at character 3\n"},
      // E's own errors are those of S; e is no item letter.
      {"E7S3", "\nfieldprobe error: cannot require two different formats 'E7S3'\n"},
      {"S3E7", "\nfieldprobe error: cannot require two different formats 'S3E7'\n"},
      {"F2E3", "\nfieldprobe error: cannot require two different formats 'F2E3'\n"},
      {"E1E1", "\nfieldprobe error: cannot require two different formats 'E1E1'\n"},
      {"E", "invalid format 'E': expecting + or digit, found end of spec\n"},
      {"s2E", "invalid format 's2E': expecting + or digit, found end of spec\n"},
      {"E+", "invalid format 'E+': expecting digit, found + at character 2\n"},
      {"Ed", "invalid format 'Ed': expecting digit, found d at character 2\n"},
      {"E0", "invalid format 'E0': could not parse positive integer at character 2\n"},
      {"e7", "invalid format 'e7' at character 1\n"},
      {"E7e", "invalid format 'E7e' at character 3\n"},
  };
  for (const auto &row : rows) {
    field_spec spec;
    EXPECT_EXIT(parse_spec(&spec, row.word), testing::ExitedWithCode(1), testing::Eq(row.message))
        << "'" << row.word << "'";
  }
}
