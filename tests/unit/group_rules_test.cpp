// group_rules_test.cpp - the rules of whole groups (group_rules.h) against the
// plain scans and the one test of each field, and against the line rules
// worked out one byte at a time: a group that group_take() takes holds only
// whole lines of the specs' fields that all pass, and it leaves the field
// index where the bytes leave it. Every field of up to six bytes over the
// nine symbols 0 1 9 + - . e E x at every offset of its group, those of up
// to five beside passing fields of its spec and of others on one line;
// random groups of fields, blanks, empty and blank lines from every state of
// the line; and a table of the usual shapes that the rules must take, so
// that they are not held by refusing everything.
#include <stdint.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field_scan.h"
#include "field_spec.h"
#include "group_rules.h"
#include "short_fields.h"

#if defined(BYTE_MASK_BIT_INSTRUCTIONS)

// The spec words: every rule the plan makes, their + forms, the notations.
static const char *const spec_words[] = {
    "d",   "U",  "u",   "N",   "n",   "f1",  "f3",   "f1+",   "f3+",  "F1",    "F3",   "F1+",
    "F3+", "s1", "s3",  "s1+", "s3+", "S1",  "S3",   "S1+",   "S3+",  "E1",    "E3",   "E1+",
    "E3+", "",   "F14", "f6",  "s7",  "f2+", "f2s3", "F2s3+", "E7s7", "F1s1+", "E1s1", "*"};

// A field that passes each spec word, for the other fields of a line.
static const char *const passing_fields[] = {"-12",
                                             "7",
                                             "+0",
                                             "-5",
                                             "0",
                                             "1.5",
                                             "-0.125",
                                             "2.50",
                                             "3.1416",
                                             "1.5",
                                             "0.125",
                                             "-2.5",
                                             "1.2345",
                                             "7",
                                             "123",
                                             "5",
                                             "1234",
                                             "1e5",
                                             "123E-4",
                                             "7e+1",
                                             "1234e0",
                                             "7e1",
                                             "1.23e4",
                                             "1e1",
                                             "1.234e5",
                                             "12",
                                             "3.14159265358979",
                                             "1.500000",
                                             "1.234560e+01",
                                             "0.25",
                                             "1.25",
                                             "1.25",
                                             "1.234560e+01",
                                             "3.5",
                                             "1e1",
                                             "xy"};
static_assert(sizeof spec_words == sizeof passing_fields);

static bool is_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The masks of a group of 64 bytes, each byte classed on its own; the byte
// before the group is white space, and a field that reaches the group's last
// byte is left out, as the walk carries it.
static group_masks masks_of(const std::string &group) {
  group_masks m = {};
  int last_space = -1;
  for (int i = 0; i < 64; i++)
    last_space = is_space((unsigned char)group[i]) ? i : last_space;
  for (int i = 0; i < 64; i++) {
    const unsigned char c = (unsigned char)group[i];
    const uint64_t bit = (uint64_t)1 << i;
    const bool field = !is_space(c), before = i > 0 && !is_space((unsigned char)group[i - 1]);
    m.starts |= field && !before && i < last_space ? bit : 0;
    m.ends |= !field && before ? bit : 0;
    m.newlines |= c == '\n' ? bit : 0;
    m.digit |= c >= '0' && c <= '9' ? bit : 0;
    m.point |= c == '.' ? bit : 0;
    m.sign |= c == '+' || c == '-' ? bit : 0;
    m.exponent |= c == 'e' || c == 'E' ? bit : 0;
    m.nonzero |= c >= '1' && c <= '9' ? bit : 0;
    m.minus |= c == '-' ? bit : 0;
  }
  return m;
}

// What the line rules make of a group, one byte at a time: whether its lines
// are whole lines of the fields of specs that pass, from the line's field
// index field and with bytes on the line before the group or not; and the
// field index after it. A field that reaches the group's end is not looked at.
struct line_outcome {
  bool holds;
  int field;
};

static line_outcome lines_of(const std::vector<field_spec> &specs, const std::string &group,
                             int field, bool bytes) {
  const int count = (int)specs.size();
  for (size_t i = 0; i < 64;) {
    const unsigned char c = (unsigned char)group[i];
    if (c == '\n') {
      if (field != count && (field != 0 || bytes))
        return {false, field};  // a field missing, or white space alone
      field = 0;
      bytes = false;
      i++;
    } else if (is_space(c)) {
      bytes = true;
      i++;
    } else {
      const size_t end = group.find_first_of(" \t\n\v\f\r", i);
      if (end >= 64)
        break;
      if (field == count || !short_fields_plain_passes(specs[field], group.substr(i, end - i)))
        return {false, field};
      field++;
      bytes = true;
      i = end;
    }
  }
  return {true, field};
}

// Holds group_take() on group to the line rules; returns whether it took it.
static bool check_group(const group_plan *plan, const std::vector<field_spec> &specs,
                        const std::vector<const char *> &words, const std::string &group, int field,
                        bool bytes) {
  const group_masks m = masks_of(group);
  int at = field;
  const bool taken = group_take(plan, &m, &at, bytes);
  if (taken) {
    const line_outcome want = lines_of(specs, group, field, bytes);
    std::string named;
    for (const char *word : words)
      named += std::string("'") + word + "' ";
    EXPECT_TRUE(want.holds) << "specs " << named << "group " << testing::PrintToString(group)
                            << " from field " << field << (bytes ? " after bytes" : "")
                            << ": taken, but fails";
    EXPECT_EQ(at, want.field) << "specs " << named << "group " << testing::PrintToString(group);
  } else {
    EXPECT_EQ(at, field) << "a group not taken keeps the field index";
  }
  return taken;
}

static std::vector<field_spec> parsed(const std::vector<const char *> &words) {
  std::vector<field_spec> specs(words.size());
  for (size_t i = 0; i < words.size(); i++)
    parse_spec(&specs[i], words[i]);
  return specs;
}

// The group: blanks up to offset, the text, blanks to the end.
static std::string group_at(size_t offset, const std::string &text) {
  std::string group(64, ' ');
  group.replace(offset, text.size(), text);
  return group.substr(0, 64);
}

TEST(GroupRules, EveryShortFieldAtEveryOffsetIsTakenOnlyWhenItPasses) {
  if (!byte_mask_copy_of(byte_mask_portable, true))
    GTEST_SKIP() << "no bit instructions";
  const std::vector<std::string> fields = short_fields_every(6);
  for (size_t w = 0; w < sizeof spec_words / sizeof spec_words[0]; w++) {
    // Alone on its line, and as the middle field of three, beside a passing
    // field of its spec and an integer: one rule for two of the fields.
    const std::vector<const char *> alone = {spec_words[w]};
    const std::vector<const char *> three = {spec_words[w], "d", spec_words[w]};
    const std::vector<field_spec> alone_specs = parsed(alone), three_specs = parsed(three);
    group_plan alone_plan, three_plan;
    ASSERT_TRUE(group_plan_make(&alone_plan, alone_specs.data(), 1)) << spec_words[w];
    ASSERT_TRUE(group_plan_make(&three_plan, three_specs.data(), 3)) << spec_words[w];
    const std::string other = passing_fields[w];
    ASSERT_TRUE(short_fields_plain_passes(alone_specs[0], other)) << spec_words[w];
    size_t taken = 0, passing = 0;
    for (size_t f = 0; f < fields.size(); f++) {
      const std::string &field = fields[f];
      const bool passes = short_fields_plain_passes(alone_specs[0], field);
      passing += passes;
      // Every offset that keeps the line in the group, in turn.
      const std::string line = field + "\n" + other + "\n";
      taken += check_group(&alone_plan, alone_specs, alone, group_at(f % (64 - line.size()), line),
                           0, false);
      if (field.size() > 5)
        continue;  // beside other fields, those of up to five bytes
      const std::string wide = other + " -1 " + field + "\n";
      check_group(&three_plan, three_specs, three, group_at(f % (64 - wide.size()), wide), 0,
                  false);
      const std::string after = field + " 5 " + field + "\n";
      check_group(&three_plan, three_specs, three, group_at(f % (64 - after.size()), after), 0,
                  false);
    }
    // Fields with leading zeros under significant digits, and exponents under
    // a precision, are left to the walk: at least a tenth of those that pass
    // are in the shapes the rules take.
    if (alone_specs[0].family == family_skip) {
      EXPECT_EQ(taken, fields.size()) << spec_words[w];
    } else if (alone_specs[0].significant_digits <= 5) {  // more: only zeros pass in six bytes
      EXPECT_GE(10 * taken, passing) << "spec '" << spec_words[w] << "': the rule takes few";
    }
    group_plan_free(&alone_plan);
    group_plan_free(&three_plan);
  }
}

// Pieces of random groups: fields that pass and fail the specs, separators,
// empty lines and blank ones.
static const char *const pieces[] = {
    "12",           "-7",    "+3",    "0",     "-0",     "007",  "3.141", "-0.250", "0.000",
    "1.5",          ".5",    "5.",    "40e-2", "15E+02", "-1e9", "7e0",   "10e",    "1.5e3",
    "8.017209e-01", "1.2.3", "1e5e3", "1e5-3", "e5",     "x",    ".",     "-",      "+",
    "cell42",       " ",     " ",     " ",     "\t",     "\n",   "\n",    "\n\n",   "\r\n",
    " \n",          "\v"};

TEST(GroupRules, RandomGroupsFromEveryStateOfTheLine) {
  if (!byte_mask_copy_of(byte_mask_portable, true))
    GTEST_SKIP() << "no bit instructions";
  static const std::vector<std::vector<const char *>> word_lists = {
      {"d"},
      {"U"},
      {"n", "u"},
      {"d", "U", "f3", "S3", "*", "f2+"},
      {"f1", "f1"},
      {"", "E1+", "*"},
      {"s1+", "F1+", "N"},
      {"f3", "d", "f3", "d", "f3"},
      {"*", "*"},
      {"S1+", "E3"}};
  std::mt19937 random(33);
  size_t taken = 0, tried = 0;
  for (const std::vector<const char *> &words : word_lists) {
    const std::vector<field_spec> specs = parsed(words);
    std::vector<std::string> passing;
    for (const char *word : words)
      for (size_t w = 0; w < sizeof spec_words / sizeof spec_words[0]; w++)
        if (strcmp(word, spec_words[w]) == 0)
          passing.push_back(passing_fields[w]);
    ASSERT_EQ(passing.size(), words.size());
    group_plan plan;
    ASSERT_TRUE(group_plan_make(&plan, specs.data(), (int)specs.size()));
    for (int round = 0; round < 40000; round++) {
      // Lines of their fields, mostly passing ones, now and then a piece in
      // their place, a field more or less, an empty or a blank line.
      const int start = (int)(random() % (specs.size() + 1));
      std::string group = random() % 2 ? " " : "";
      for (int field = start; group.size() < 64;) {
        const unsigned pick = random() % 40;
        if (field >= (int)specs.size() || pick == 0) {
          group += pick == 1 ? " \n" : "\n";
          field = 0;
          continue;
        }
        group += pick < 3 ? pieces[random() % (sizeof pieces / sizeof pieces[0])]
                          : passing[(size_t)field].c_str();
        group += pick == 3 ? "" : random() % 4 ? " " : "\t";
        field += pick == 4 ? 2 : 1;
      }
      group.resize(64);
      taken += check_group(&plan, specs, words, group, start, start != 0 || random() % 2);
      tried++;
    }
    group_plan_free(&plan);
  }
  EXPECT_GT(taken, tried / 5) << "the random groups reach the rules";
}

// Groups of the usual shapes that the rules take whole.
struct usual_case {
  std::vector<const char *> words;
  std::string group;
  int field;  // the field index before, and after
  int after;
};

static const usual_case usual_cases[] = {
    {{"F14"}, "3.14159265358979\n0.01234567890123\n12.00000000000000\n", 0, 0},
    {{"d", "U", "f3", "S2", "*", "f2+"}, "-1234 57 -3.141 15E-02 cell7 0.25\n12\t7 0.000 ", 0, 3},
    {{"f4", "f4", "f4", "f4", "f4", "f4", "f4", "f4"},
     "-0.8237 -320.2646 -56.5463 -121.1018 413.9239 0.9872 35.6260 ",
     0,
     7},
    {{"d", "f6", "s7", "s7"}, "-3978 -1.066092 9.233293e+00 1.629215e+00\n413 376.462510 ", 0, 2},
    {{"d"}, "\n\n\n1\n22\n-333\n\n4444\n", 0, 0},
    {{"U"}, "1\n22\n333\n+4\n", 0, 0},
    {{"N", "n", "u"}, " -5 -0 0\n-17 +0 +7\n-1 ", 0, 1},
    {{"f2+", "S1+", "E3"}, "1.25 12e4 1.50e+00\n-0.123 1E-7 7.00E5", 0, 3},
    {{"*", "d"}, "x@y 5\n", 0, 0},
    {{"d", "d", "d"}, " 5 6\n1 2 3\n\n", 1, 0},
};

TEST(GroupRules, TheUsualShapesAreTakenWhole) {
  if (!byte_mask_copy_of(byte_mask_portable, true))
    GTEST_SKIP() << "no bit instructions";
  for (const usual_case &c : usual_cases) {
    const std::vector<field_spec> specs = parsed(c.words);
    group_plan plan;
    ASSERT_TRUE(group_plan_make(&plan, specs.data(), (int)specs.size()));
    const std::string group = group_at(0, c.group + std::string(64, ' '));
    const group_masks m = masks_of(group);
    int at = c.field;
    EXPECT_TRUE(group_take(&plan, &m, &at, c.field != 0)) << testing::PrintToString(c.group);
    EXPECT_EQ(at, c.after) << testing::PrintToString(c.group);
    group_plan_free(&plan);
  }
}

TEST(GroupRules, SpecsWithoutARuleOrWithTooManyCountsMakeNoPlan) {
  static const std::vector<std::vector<const char *>> lists = {
      {"S2f4"},
      {"E3f2"},
      {"f49"},
      {"s49+"},
      {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9"}};
  for (const std::vector<const char *> &words : lists) {
    const std::vector<field_spec> specs = parsed(words);
    group_plan plan;
    EXPECT_FALSE(group_plan_make(&plan, specs.data(), (int)specs.size())) << words[0];
    group_plan_free(&plan);
  }
  const std::vector<field_spec> specs =
      parsed({"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f1", "*", "f48"});
  group_plan plan;
  EXPECT_FALSE(group_plan_make(&plan, specs.data(), (int)specs.size())) << "nine counts";
  group_plan_free(&plan);
}

#endif  // BYTE_MASK_BIT_INSTRUCTIONS
