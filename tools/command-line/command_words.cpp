/*
 * Sorts and reads command-line words: splitOption separates name from value, takeOptionValue
 * fetches a value still missing, and the number readers accept a word only if all of it is a
 * number.
 */
#include "tools/command-line/command_words.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

bool isInputWord(const std::string& word) {
  return word.size() < 2 || word[0] != '-';
}

std::string takeInputWord(const std::string& word, std::string& inputPath) {
  if (!inputPath.empty()) {
    return "more than one input file: '" + inputPath + "' and '" + word + "'";
  }
  inputPath = word;
  return {};
}

OptionWord splitOption(const char* word) {
  const char* equals = std::strchr(word, '=');
  if (std::strncmp(word, "--", 2) == 0 && equals != nullptr) {
    // The value points into the given word, which must outlive it. "--name=" gives an empty value
    // rather than a null one, so takeOptionValue does not take the next word.
    return {std::string(word, equals), equals + 1};
  }
  return {word, nullptr};
}

bool takeOptionValue(int argc, const char* const* argv, int& index, OptionWord& option) {
  if (option.value != nullptr) {
    return true;
  }
  if (index + 1 >= argc) {
    return false;
  }
  option.value = argv[++index];
  return true;
}

bool readWholeNumber(const char* text, long minimum, long maximum, int& result) {
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text, &end, 10);
  // The tests catch overflow, no digits, trailing characters as in "12x", and the range. The range
  // must itself fit an int for the cast to keep the value.
  if (errno != 0 || end == text || *end != 0 || value < minimum || value > maximum) {
    return false;
  }
  result = static_cast<int>(value);
  return true;
}

bool readNumber(const char* text, double& result) {
  char* end = nullptr;
  errno = 0;
  result = std::strtod(text, &end);
  return errno == 0 && end != text && *end == 0;
}
