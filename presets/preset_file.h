// VST 2 preset files: a program (.fxp) holds one program's name and its parameters as the host sees
// them (normalised 0..1); a bank (.fxb) holds several such programs. Both are big-endian records
// headed by the plug-in's unique id. Plain C++: the tools and the Windows test programs share it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a file must belong to: the plug-in's unique id, its version (written, not checked) and its
// parameter count.
struct PresetIdentity {
  std::int32_t uniqueId = 0;
  std::int32_t version = 0;
  int parameterCount = 0;
};

struct PresetProgram {
  std::string name;          // at most kPresetNameLength characters
  std::vector<float> values; // one normalised value per parameter
};

struct PresetFile {
  bool bank = false;
  int currentProgram = 0; // a bank's current program, counted from 0 (0 when the bank does not say)
  std::vector<PresetProgram> programs;
};

// The name field holds 28 bytes; a name filling them all goes without a terminator.
constexpr std::size_t kPresetNameLength = 28;
// No preset of a plug-in with a few hundred parameters comes near this; a larger file is not one.
constexpr std::size_t kPresetFileLimit = 1 << 20;

// The bytes of a program file. The name is cut to kPresetNameLength characters.
std::vector<std::uint8_t> encodeProgramFile(const PresetProgram& program, const PresetIdentity& identity);

// Reads a program or a bank file; an empty result, or a one-line reason it is not a usable preset of
// that plug-in (wrong kind of file, another plug-in's id, another parameter count, truncated, a value
// that is not a number).
std::string decodePresetFile(const std::vector<std::uint8_t>& bytes, const PresetIdentity& identity,
                             PresetFile& file);

// The same for a file on disk; reasons name the path.
std::string readPresetFile(const std::string& path, const PresetIdentity& identity, PresetFile& file);

// The program `number` (counted from 1) of a file: a program file's only one, or one of a bank's.
// An empty result or why there is none.
std::string pickPresetProgram(const PresetFile& file, int number, PresetProgram& program);
