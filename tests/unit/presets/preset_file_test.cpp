/*
 * Checks the reading, writing and picking of VST 2 preset files against bytes whose layout is
 * known. Program files come from the encoder, while banks are assembled here by hand around
 * encoded programs, so the bank reader is not tested against a writer of its own. The broken files
 * are made from good ones by changing a word or the length, and the exact message is compared,
 * because the message is the result: an empty string means success.
 */
#include "presets/preset_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The unique id, the version and the parameter count end up in the header words at bytes 16, 20
// and 24 of a program file.
const PresetIdentity kIdentity{0x56785465, 2, 25}; // 'VxTe'

PresetProgram sampleProgram(const std::string& name, float offset = 0.0f) {
  PresetProgram program{name, {}};
  for (int i = 0; i < kIdentity.parameterCount; ++i) {
    // Without an offset the values climb from 0 to 1 in steps of 1/24. An offset narrows the range
    // from both ends, so 0.5 gives 0.25 to 0.75: programs with different offsets differ, yet stay
    // within 0 to 1.
    program.values.push_back(static_cast<float>(i) / 24.0f * (1.0f - offset) + offset * 0.5f);
  }
  return program;
}

// Most significant byte first, as the format stores its numbers: 148 becomes 0, 0, 0, 148.
std::vector<std::uint8_t> word(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
          static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

void append(std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
}

// A bank laid out by hand: header, the current program in the first of 128 reserved bytes, then the
// program records.
std::vector<std::uint8_t> bankOf(const std::vector<PresetProgram>& programs, std::uint32_t current = 0,
                                 std::int32_t declaredCount = -1) {
  std::vector<std::uint8_t> records;
  for (const PresetProgram& program : programs) {
    // Each record in a bank is a complete program file with its own header, 156 bytes here.
    append(records, encodeProgramFile(program, kIdentity));
  }
  std::vector<std::uint8_t> bytes;
  append(bytes, {'C', 'c', 'n', 'K'});
  // The size field leaves out the mark and itself, the first 8 bytes. With two programs it says 20
  // + 128 + 312 = 460, in a file of 468 bytes.
  append(bytes, word(static_cast<std::uint32_t>(20 + 128 + records.size())));
  append(bytes, {'F', 'x', 'B', 'k'});
  append(bytes, word(2));
  append(bytes, word(static_cast<std::uint32_t>(kIdentity.uniqueId)));
  append(bytes, word(2));
  // A negative declaredCount means the true number of programs; another value lets the header
  // claim a count that the records do not bear out.
  append(bytes, word(static_cast<std::uint32_t>(declaredCount >= 0 ? declaredCount : std::ssize(programs))));
  append(bytes, word(current));
  // With the current program's 4 bytes these zeros make up the 128, so the first record starts at
  // byte 156.
  bytes.resize(bytes.size() + 124, 0);
  append(bytes, records);
  return bytes;
}

TEST(PresetFile, AProgramFileHasTheStandardLayout) {
  std::vector<std::uint8_t> bytes = encodeProgramFile(sampleProgram("Snare"), kIdentity);
  // Header, name field and 25 floats: 156 bytes, of which the size field counts 148.
  ASSERT_EQ(bytes.size(), 28u + 28u + 25u * 4u);
  const std::vector<std::uint8_t> header = {'C', 'c', 'n', 'K', 0,   0,   0, 148, 'F', 'x', 'C', 'k', 0, 0,
                                            0,   1,   'V', 'x', 'T', 'e', 0, 0,   0,   2,   0,   0,   0, 25};
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 28), header);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[28])), "Snare");
  // Parameter 24 holds 1.0: 0x3f800000, big-endian, in the last four bytes.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 4, bytes.end()), word(0x3f800000));
}

TEST(PresetFile, ProgramsAndBanksReadBackAsWritten) {
  // The 28 characters fill the name field and leave no room for a terminating zero, so reading the
  // name must stop at the field's end.
  for (const std::string& name : {std::string(), std::string("Kick, close mic"), std::string(28, 'x')}) {
    PresetFile file;
    ASSERT_EQ(decodePresetFile(encodeProgramFile(sampleProgram(name), kIdentity), kIdentity, file), "");
    EXPECT_FALSE(file.bank);
    ASSERT_EQ(file.programs.size(), 1u);
    EXPECT_EQ(file.programs[0].name, name);
    // Exact equality is right here, as the floats are stored bit for bit.
    EXPECT_EQ(file.programs[0].values, sampleProgram(name).values);
  }
  std::vector<PresetProgram> programs;
  for (int p = 0; p < 8; ++p) {
    // The offset p / 8 gives each program its own values, so records read in the wrong order would
    // show.
    programs.push_back(sampleProgram("program " + std::to_string(p), static_cast<float>(p) / 8.0f));
  }
  PresetFile bank;
  ASSERT_EQ(decodePresetFile(bankOf(programs, 5), kIdentity, bank), "");
  EXPECT_TRUE(bank.bank);
  EXPECT_EQ(bank.currentProgram, 5);
  ASSERT_EQ(bank.programs.size(), 8u);
  for (int p = 0; p < 8; ++p) {
    EXPECT_EQ(bank.programs[p].name, programs[p].name);
    EXPECT_EQ(bank.programs[p].values, programs[p].values);
  }
}

TEST(PresetFile, ANameLongerThanTheFieldIsCut) {
  PresetFile file;
  std::string name(40, 'n');
  ASSERT_EQ(decodePresetFile(encodeProgramFile(sampleProgram(name), kIdentity), kIdentity, file), "");
  EXPECT_EQ(file.programs[0].name, std::string(28, 'n'));
}

TEST(PresetFile, AValueBeyondOneAsAHostSavesItIsKept) {
  // getParameter of the block count gives the last block's count, and hosts save what it gives.
  PresetProgram program = sampleProgram("saved after a run");
  // Only NaN and infinities are expected to be refused as values; a finite one above 1 has to come
  // back unchanged.
  program.values[19] = 512.0f;
  PresetFile file;
  ASSERT_EQ(decodePresetFile(encodeProgramFile(program, kIdentity), kIdentity, file), "");
  EXPECT_EQ(file.programs[0].values[19], 512.0f);
}

TEST(PresetFile, PickingAProgramOfABank) {
  std::vector<PresetProgram> programs = {sampleProgram("one"), sampleProgram("two"), sampleProgram("three")};
  PresetFile bank;
  ASSERT_EQ(decodePresetFile(bankOf(programs, 1), kIdentity, bank), "");
  PresetProgram picked;
  // Programs are picked by numbers counted from 1, so 3 is the last of three. The bank's own
  // current program counts from 0, which makes its 1 the program "two".
  EXPECT_EQ(pickPresetProgram(bank, 3, picked), "");
  EXPECT_EQ(picked.name, "three");
  EXPECT_EQ(pickPresetProgram(bank, 0, picked), "");
  EXPECT_EQ(picked.name, "two"); // 0: the bank's current program
  EXPECT_EQ(pickPresetProgram(bank, 4, picked), "the bank holds 3 programs, so it has no program 4");
}

// Works on its own copy, so one good file can serve for many broken ones. The four bytes from `at`
// on must lie inside the file.
std::vector<std::uint8_t> withWord(std::vector<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
  std::vector<std::uint8_t> replacement = word(value);
  std::copy(replacement.begin(), replacement.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  return bytes;
}

TEST(PresetFile, UnusableFilesSayWhy) {
  const std::vector<std::uint8_t> good = encodeProgramFile(sampleProgram("good"), kIdentity);
  std::vector<std::uint8_t> truncated(good.begin(), good.end() - 1);
  std::vector<std::uint8_t> extended = good;
  extended.push_back(0);
  std::vector<std::uint8_t> chunk = withWord(good, 8, 0x46504368); // 'FPCh'
  const PresetIdentity otherPlugin{0x41424344, 1, 25};
  // The values begin at byte 56, after the 28 of the header and the 28 of the name, so parameter 7
  // is at byte 84. The word is a quiet NaN, and the one below is minus infinity.
  std::vector<std::uint8_t> notANumber = withWord(good, 56 + 4 * 7, 0x7fc00000);
  std::vector<std::uint8_t> infinite = withWord(good, 56, 0xff800000);
  std::vector<PresetProgram> two = {sampleProgram("a"), sampleProgram("b")};
  std::vector<std::uint8_t> bank = bankOf(two);
  std::vector<std::uint8_t> shortBank(bank.begin(), bank.end() - 100);
  // Three programs would need 156 + 3 * 156 = 624 bytes, but the records of two end at 468.
  std::vector<std::uint8_t> bankClaimingMore = bankOf(two, 0, 3);
  std::vector<std::uint8_t> emptyBank = bankOf({});
  // Past the bank's 156 bytes and the first program's 156, byte 24 of the second record is its
  // parameter count. The message must name that program, counted from 1.
  std::vector<std::uint8_t> bankWithBadProgram = withWord(bank, 156 + 156 + 24, 24);
  const std::pair<std::vector<std::uint8_t>, std::string> kCases[] = {
      {{}, "it is truncated (0 bytes)"},
      {std::vector<std::uint8_t>(good.begin(), good.begin() + 20), "it is truncated (20 bytes)"},
      {truncated, "it is truncated (155 bytes)"},
      {extended, "it is corrupt (extra bytes after the last program: 1)"},
      {withWord(good, 0, 0x52494646), "it is not a VST preset file (no 'CcnK' mark)"},
      {withWord(good, 4, 200), "it is corrupt (a size field says 200 bytes where there are 148)"},
      {chunk, "it holds a program as opaque plug-in data, not as parameters"},
      {withWord(good, 8, 0x41424344), "it holds a record of kind 'ABCD' where a program should be"},
      {withWord(good, 16, 0x41424344), "it belongs to another plug-in (id 'ABCD', not 'VxTe')"},
      {withWord(good, 24, 24), "its program has 24 parameters, not 25"},
      {notANumber, "it is corrupt (parameter 7 holds nan)"},
      {infinite, "it is corrupt (parameter 0 holds -inf)"},
      {shortBank, "it is truncated (368 bytes, a bank of 2 programs needs 468)"},
      {bankClaimingMore, "it is truncated (468 bytes, a bank of 3 programs needs 624)"},
      {emptyBank, "its bank holds no programs"},
      {bankWithBadProgram, "program 2 of the bank: its program has 24 parameters, not 25"},
      {withWord(bank, 8, 0x46424368), "it holds a bank as opaque plug-in data, not as parameters"},
  };
  for (const auto& [bytes, reason] : kCases) {
    PresetFile file;
    // The two leftover programs make the check below meaningful: a failed decode has to clear what
    // the caller passed in.
    file.programs.resize(2);
    EXPECT_EQ(decodePresetFile(bytes, kIdentity, file), reason);
    EXPECT_TRUE(file.programs.empty()) << reason;
  }
  PresetFile file;
  // The same intact file is refused when another plug-in asks for it, with the two ids changing
  // places in the message.
  EXPECT_EQ(decodePresetFile(good, otherPlugin, file),
            "it belongs to another plug-in (id 'VxTe', not 'ABCD')");
}

TEST(PresetFile, FilesOnDiskNameTheirPath) {
  std::string path = testing::TempDir() + "preset_file_test.fxp";
  std::vector<std::uint8_t> bytes = encodeProgramFile(sampleProgram("on disk"), kIdentity);
  // The stream is a temporary, closed at the end of the statement, so the bytes are on disk before
  // the file is read.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  PresetFile file;
  ASSERT_EQ(readPresetFile(path, kIdentity, file), "");
  EXPECT_EQ(file.programs[0].name, "on disk");
  std::ofstream(path, std::ios::binary) << "not a preset";
  EXPECT_EQ(readPresetFile(path, kIdentity, file),
            "the preset '" + path + "' cannot be used: it is truncated (12 bytes)");
  std::remove(path.c_str());
  // Only the beginning is compared; the reason that follows the colon is left open.
  EXPECT_EQ(readPresetFile(path, kIdentity, file).rfind("cannot read the preset '" + path + "': ", 0), 0u);
  // One byte over the limit is enough to be refused, and the message about size comes in place of
  // one about the contents.
  std::ofstream(path, std::ios::binary) << std::string(kPresetFileLimit + 1, 'x');
  EXPECT_EQ(readPresetFile(path, kIdentity, file),
            "the preset '" + path + "' is not a preset: it is larger than 1048576 bytes");
  std::remove(path.c_str());
}

} // namespace
