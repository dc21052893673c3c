// The words of a tool's command line, as vorix-render and vorix-fit read them: the one input file,
// and options whose value comes as "--name=value" or as the next word.
#pragma once

#include <string>

// Whether a word names the input file rather than an option.
bool isInputWord(const std::string& word);

// Takes the word as the input file; an empty result, or why it cannot be one more.
std::string takeInputWord(const std::string& word, std::string& inputPath);

struct OptionWord {
  std::string name;
  const char* value = nullptr; // given with "=", or still to come
};

// "--name=value" split in two; any other word is a name alone.
OptionWord splitOption(const char* word);

// The option's value when it did not come with "=": the next word, which `index` then moves to.
// False when there is none.
bool takeOptionValue(int argc, const char* const* argv, int& index, OptionWord& option);

// A whole word as a whole number within minimum..maximum, or as any finite-format number; false when
// it is not one (or lies outside the range).
bool readWholeNumber(const char* text, long minimum, long maximum, int& result);
bool readNumber(const char* text, double& result);
