/*
 * Reads the text of one --drum option into a DrumOption. parseDrumOption splits it at the commas,
 * takes the name and the source from the first field and hands every further field to
 * parseSetting. The first problem ends the reading and comes back as a message that names the
 * drum; the option may then be partly filled.
 */
#include "tools/vorix-render/drum_option.h"

#include <cctype>

#include "plugin/trigger_program.h"
#include "tools/command-line/command_words.h"
#include "tools/vorix-render/render_parameters.h"

namespace {

// Counted in bytes, as std::string counts.
constexpr std::size_t kLongestName = 32;

// A name goes into MIDI track names and table cells unquoted: letters, digits, spaces, - _ . +
bool usableName(const std::string& name) {
  if (name.empty() || name.size() > kLongestName || name.front() == ' ' || name.back() == ' ') {
    return false;
  }
  for (char c : name) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != ' ' && c != '-' && c != '_' && c != '.' &&
        c != '+') {
      return false;
    }
  }
  return true;
}

// Returns at least one field, even for an empty text, so the caller may use front() unchecked.
// Empty fields are kept: "a,,b" gives "a", "" and "b". A comma cannot be escaped, so no file name
// given here can contain one.
std::vector<std::string> commaFields(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
    fields.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  fields.push_back(text.substr(start));
  return fields;
}

// False for an empty text, so a source ending in a colon is not taken to have a channel.
bool allDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// FILE:CHANNEL, FILE or CHANNEL; a colon followed by anything but digits belongs to the file name.
std::string parseSource(const std::string& source, const std::string& drum, DrumOption& option) {
  if (source.empty()) {
    return drum + ": no source; give FILE:CHANNEL, FILE or CHANNEL after the name";
  }
  std::string channel;
  // A source of digits alone is a channel, so "2" means channel 2 of the common input; a file of
  // that name has to be given as "2:1".
  if (allDigits(source)) {
    // Searches from the right, so "session.wav:2" gives the file session.wav and channel 2, while
    // the colon of a drive letter, as in "C:\kick.wav", has no digits after it and the whole text
    // is the file.
    channel = source;
  } else if (std::size_t colon = source.rfind(':');
             colon != std::string::npos && allDigits(source.substr(colon + 1))) {
    option.file = source.substr(0, colon);
    channel = source.substr(colon + 1);
  } else {
    option.file = source;
  }
  // Without a channel in the source the option keeps its default of 1. Digits alone can still be
  // out of range, such as 0.
  if (!channel.empty() && !readWholeNumber(channel.c_str(), 1, 1 << 20, option.channel)) {
    return drum + ": the channel must be a whole number from 1, not '" + channel + "'";
  }
  return {};
}

std::string parseSetting(const std::string& field, const std::string& drum, DrumOption& option) {
  // Splits at the first equals sign, so a preset's file name may contain others. An empty field,
  // left by a doubled or trailing comma, has none and is refused.
  std::size_t equals = field.find('=');
  if (equals == std::string::npos || equals == 0) {
    return drum + ": '" + field + "' is no KEY=VALUE setting";
  }
  std::string key = field.substr(0, equals);
  std::string value = field.substr(equals + 1);
  if (key == "preset") {
    if (value.empty()) {
      return drum + ": preset= needs a file name";
    }
    option.presetPath = value;
    return {};
  }
  if (key == "program") {
    return readWholeNumber(value.c_str(), 1, kProgramCount, option.program)
               ? std::string()
               : drum + ": program needs a whole number from 1 to " + std::to_string(kProgramCount) +
                     ", not '" + value + "'";
  }
  // Reached for any key but preset and program, which are therefore matched before the parameter
  // names.
  std::optional<ParameterId> id = findRenderParameter(key);
  if (!id) {
    return drum + ": unknown setting " + key + " (preset, program or a parameter: --list-params)";
  }
  double plain = 0.0;
  if (std::string problem = readParameterValue(*id, key, value.c_str(), plain); !problem.empty()) {
    return drum + ": " + problem;
  }
  option.parameters.emplace_back(*id, plain);
  return {};
}

} // namespace

std::string parseDrumOption(const std::string& text, DrumOption& option) {
  std::vector<std::string> fields = commaFields(text);
  // For "kick=session.wav:1,note=36" the first field is "kick=session.wav:1", which gives the name
  // kick and the source session.wav:1; note=36 goes to parseSetting.
  std::size_t equals = fields.front().find('=');
  if (equals == std::string::npos) {
    return "--drum " + text + ": give NAME=SOURCE first (kick=session.wav:1)";
  }
  option.name = fields.front().substr(0, equals);
  if (!usableName(option.name)) {
    return "--drum " + text + ": a drum's name is 1 to " + std::to_string(kLongestName) +
           " letters, digits, spaces, '-', '_', '.' or '+'";
  }
  std::string drum = "drum '" + option.name + "'";
  if (std::string problem = parseSource(fields.front().substr(equals + 1), drum, option); !problem.empty()) {
    return problem;
  }
  for (std::size_t i = 1; i < fields.size(); ++i) {
    if (std::string problem = parseSetting(fields[i], drum, option); !problem.empty()) {
      return problem;
    }
  }
  return {};
}
