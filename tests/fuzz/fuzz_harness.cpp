// fuzz_harness.cpp - the split of fuzz input into words.
#include "fuzz_harness.h"

std::vector<std::string> fuzz_words(const uint8_t *data, size_t size, size_t max_words,
                                    size_t max_length) {
  // Starting with one empty word keeps back() valid, and empty input returns that single word.
  std::vector<std::string> words(1);
  for (size_t i = 0; i < size; i++) {
    if (data[i] == '\0' || data[i] == '\n') {
      if (words.size() == max_words)
        break;
      // Adjacent separators leave empty words: "a\n\nb" gives "a", "", "b".
      words.emplace_back();
    } else if (words.back().size() < max_length) {
      // Bytes beyond max_length are dropped until the next separator.
      words.back() += (char)data[i];
    }
  }
  return words;
}
