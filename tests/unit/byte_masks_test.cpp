// byte_masks_test.cpp - every path of the byte classes this build and processor
// have, against the classes of each byte read one by one, and its copy with blanks
// and tabs made one byte against the bytes made one by one; the paths offered and
// the one chosen, against the processor's flags as the kernel lists them.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "byte_masks.h"
#include "mask_paths.h"

// The masks of group, one byte at a time from the classes' definitions.
static byte_masks expected_masks(const unsigned char *group) {
  byte_masks m = {};
  for (int i = 0; i < 64; i++) {
    unsigned char c = group[i];
    uint64_t bit = (uint64_t)1 << i;
    m.newline |= c == 0x0A ? bit : 0;
    m.blank |= c == 0x20 || c == 0x09 ? bit : 0;
    m.digit |= c >= 0x30 && c <= 0x39 ? bit : 0;
    m.point |= c == 0x2E ? bit : 0;
    m.sign |= c == 0x2B || c == 0x2D ? bit : 0;
    m.exponent |= c == 0x45 || c == 0x65 ? bit : 0;
    m.colon |= c == 0x3A ? bit : 0;
    m.nul |= c == 0 ? bit : 0;
    m.space |= (c >= 0x09 && c <= 0x0D) || c == 0x20 ? bit : 0;
  }
  return m;
}

// Groups of every byte value at every position, then random groups weighted to
// the classes' bytes and their neighbours (/ 0 9 : D F d f * , and 0x80 to 0xFF).
static std::string test_groups(size_t groups) {
  std::string bytes(64 * groups, '\0');
  for (int i = 0; i < 256; i++)
    bytes[i] = (char)i;
  std::mt19937 random(1234);
  static const char near[] =
      "\n\t \x0b\x0c\r\x08\x0e\x1f!./09:;+-,*DEFdef\0\xff\x80\x89\x8a\x8d\xa0\xae\xba";
  for (size_t i = 256; i < bytes.size(); i++)
    bytes[i] = random() % 2 ? near[random() % (sizeof near - 1)] : (char)random();
  return bytes;
}

// The masks of each path; the copy of the rooms' scans beside them is not theirs
// to test.
class ByteMasks : public MaskPathSuite {};

TEST_P(ByteMasks, EveryByteValueInEveryPositionOfItsGroup) {
  enum { groups = 64 };
  std::string bytes = test_groups(groups);
  for (int shift = 0; shift < 64; shift += 7) {
    std::string shifted = bytes.substr(shift) + std::string(shift, 'x');
    byte_masks got[groups];
    uint64_t newlines[groups];
    masks->classify(shifted.data(), groups, got);
    masks->newlines(shifted.data(), groups, newlines);
    // The rows a little longer than the groups, as a caller may make them.
    constexpr size_t stride = groups + 3;
    uint64_t numbers[number_classes * stride];
    masks->classify_numbers(shifted.data(), groups, numbers, stride);
    masks->classify_values(shifted.data(), groups, numbers, stride);
    for (int g = 0; g < groups; g++) {
      byte_masks want = expected_masks((const unsigned char *)shifted.data() + 64 * g);
      SCOPED_TRACE(testing::Message() << masks->name << ", shift " << shift << ", group " << g);
      EXPECT_EQ(got[g].newline, want.newline);
      EXPECT_EQ(got[g].blank, want.blank);
      EXPECT_EQ(got[g].digit, want.digit);
      EXPECT_EQ(got[g].point, want.point);
      EXPECT_EQ(got[g].sign, want.sign);
      EXPECT_EQ(got[g].exponent, want.exponent);
      EXPECT_EQ(got[g].colon, want.colon);
      EXPECT_EQ(got[g].nul, want.nul);
      EXPECT_EQ(got[g].space, want.space);
      EXPECT_EQ(newlines[g], want.newline);
      EXPECT_EQ(numbers[number_newline * stride + g], want.newline);
      EXPECT_EQ(numbers[number_space * stride + g], want.space);
      EXPECT_EQ(numbers[number_digit * stride + g], want.digit);
      EXPECT_EQ(numbers[number_point * stride + g], want.point);
      EXPECT_EQ(numbers[number_sign * stride + g], want.sign);
      EXPECT_EQ(numbers[number_exponent * stride + g], want.exponent);
      uint64_t nonzero = 0, minus = 0;
      for (int i = 0; i < 64; i++) {
        const unsigned char c = (unsigned char)shifted[64 * g + i];
        nonzero |= c >= 0x31 && c <= 0x39 ? (uint64_t)1 << i : 0;
        minus |= c == 0x2D ? (uint64_t)1 << i : 0;
      }
      EXPECT_EQ(numbers[number_nonzero * stride + g], nonzero);
      EXPECT_EQ(numbers[number_minus * stride + g], minus);
    }
  }
}

TEST_P(ByteMasks, CopiesEveryByteWithBlanksAndTabsMadeOneByte) {
  // Every length up to three groups and a half, from every offset of a group, to
  // a destination at another offset: the bytes up to the length are the source's
  // with each blank and tab made the byte, whatever the copy writes past them.
  std::string bytes = test_groups(8);
  for (char made : {'\n', ' ', '\t', '\0'}) {
    for (size_t length = 0; length <= 224; length++) {
      size_t offset = (length * 13) % 64;
      std::vector<char> to(length + 64 + 5, '#');
      masks->copy_blanks_made(to.data() + 5, bytes.data() + offset, length, made);
      std::string want = bytes.substr(offset, length);
      for (char &c : want)
        if (c == ' ' || c == '\t')
          c = made;
      ASSERT_EQ(std::string(to.data() + 5, length), want)
          << masks->name << ", length " << length << ", made " << (int)made;
      ASSERT_EQ(std::string(to.data(), 5), "#####") << "nothing is written before the copy";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, ByteMasks, testing::ValuesIn(mask_paths_built()),
                         mask_path_test_name);

// The flags of the first processor as the kernel lists them in /proc/cpuinfo.
static std::set<std::string> processor_flags() {
  std::set<std::string> flags;
  FILE *cpuinfo = fopen("/proc/cpuinfo", "r");
  if (!cpuinfo)
    return flags;
  char line[16384];
  while (fgets(line, sizeof line, cpuinfo))
    if (strncmp(line, "flags", 5) == 0 && strchr(line, ':')) {
      std::istringstream words(strchr(line, ':') + 1);
      for (std::string flag; words >> flag;)
        flags.insert(flag);
      break;
    }
  fclose(cpuinfo);
  return flags;
}

// A path, the processor flags it needs, and whether the rooms' scans built for
// the bit instructions run beside it where the processor has them.
struct path_needs {
  byte_mask_path path;
  std::vector<std::string> flags;
  bool bit_instructions;
};

TEST(ByteMasks, EachPathIsThereExactlyWhenTheKernelListsItsFlags) {
  // The kernel's list of the processor's flags, an oracle apart from the
  // dispatch: a path is offered exactly when the processor has all it needs, and
  // the best path is the widest of those offered and classifies as each byte's
  // definition says.
  const std::set<std::string> flags = processor_flags();
#if defined(__x86_64__)
  ASSERT_TRUE(flags.count("sse2")) << "no flags line in /proc/cpuinfo";
  const path_needs rows[] = {{byte_mask_portable, {}, false},
                             {byte_mask_sse2, {"sse2"}, false},
                             {byte_mask_avx2, {"avx2"}, true},
                             {byte_mask_avx512, {"avx512f", "avx512bw"}, true}};
  const bool bits = flags.count("bmi1") && flags.count("bmi2") && flags.count("popcnt");
#else
  const path_needs rows[] = {{byte_mask_portable, {}, false}};
  const bool bits = false;
#endif
  const byte_mask_ops *widest = nullptr;
  for (const path_needs &row : rows) {
    bool has = true;
    for (const std::string &flag : row.flags)
      has = has && flags.count(flag);
    SCOPED_TRACE(byte_mask_path_name(row.path));
    EXPECT_EQ(byte_mask_ops_of(row.path) != nullptr, has);
    EXPECT_EQ(byte_mask_copy_of(row.path, false) != nullptr, has);
    EXPECT_EQ(byte_mask_copy_of(row.path, true) != nullptr, has && bits);
    if (has) {
      widest = byte_mask_ops_of(row.path);
      EXPECT_EQ(widest->bit_instructions, row.bit_instructions && bits);
      EXPECT_EQ(widest, byte_mask_copy_of(row.path, row.bit_instructions && bits));
      EXPECT_FALSE(byte_mask_copy_of(row.path, false)->bit_instructions);
      if (bits) {
        EXPECT_TRUE(byte_mask_copy_of(row.path, true)->bit_instructions);
      }
    }
  }
  const byte_mask_ops *best = byte_mask_best();
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(best, widest) << best->name;
#if defined(__x86_64__)
  EXPECT_TRUE(best->wide);
#endif

  enum { groups = 64 };
  std::string bytes = test_groups(groups);
  byte_masks got[groups];
  best->classify(bytes.data(), groups, got);
  for (int g = 0; g < groups; g++) {
    byte_masks want = expected_masks((const unsigned char *)bytes.data() + 64 * g);
    SCOPED_TRACE(testing::Message() << best->name << ", group " << g);
    EXPECT_EQ(memcmp(&got[g], &want, sizeof want), 0);
  }
}
