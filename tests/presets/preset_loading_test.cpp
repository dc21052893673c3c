// Preset files written by vorix-fit and vorix-render, loaded into the module the way a host loads
// them: each file's program through setParameter, then resume. Every parameter must read back as
// it does from the Linux module that vorix-render loaded the same file into, to the bit, and the
// program must carry the file's name. Cross-built, the same program loads them into each DLL under
// wine. Its paths are UTF-8 on every system, so that a module or folder may have any name (the
// package test loads the example presets into the unpacked modules so).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/preset_loading.h"
#include "tools/system/tool_entry.h"

namespace {

std::string modulePath;
std::string referenceFolder;

struct ReferenceEntry {
  std::string preset;
  int program = 0;    // of a bank, counted from 1; 0 for a program file
  std::string loaded; // the program the Linux module held after loading it
};

std::vector<ReferenceEntry> readManifest() {
  std::vector<ReferenceEntry> entries;
  std::string manifest = referenceFolder + "/presets.txt";
  std::ifstream in(std::filesystem::path(std::u8string(manifest.begin(), manifest.end())));
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    ReferenceEntry entry;
    if (fields >> entry.preset >> entry.program >> entry.loaded) {
      entries.push_back(entry);
    }
  }
  return entries;
}

// Loads the preset into a fresh effect as vorix-render does: open, rate and block size, the bank's
// program selected, the preset's program loaded, resume.
std::string loadInto(PluginHost& host, const ReferenceEntry& entry) {
  if (!host.load(modulePath) || !host.createEffect()) {
    return host.error();
  }
  PresetFile file;
  std::string problem =
      readPresetFile(referenceFolder + "/" + entry.preset, presetIdentity(*host.effect()), file);
  PresetProgram program;
  if (problem.empty()) {
    problem = file.bank ? pickPresetProgram(file, entry.program, program) : std::string();
    program = file.bank ? program : file.programs.front();
  }
  if (!problem.empty()) {
    return problem;
  }
  host.open();
  host.setSampleRate(44100.0f);
  host.setBlockSize(512);
  if (entry.program > 0) {
    host.setProgram(entry.program - 1);
  }
  loadPreset(host, program);
  host.resume();
  return {};
}

std::uint32_t bits(float value) {
  std::uint32_t word = 0;
  std::memcpy(&word, &value, sizeof word);
  return word;
}

TEST(PresetLoading, EveryReferencePresetReadsBackAsTheLinuxModuleHoldsIt) {
  std::vector<ReferenceEntry> entries = readManifest();
  ASSERT_GE(entries.size(), 4u) << "no presets in " << referenceFolder
                                << "/presets.txt: the Linux build's fit tests write them (run them first)";
  for (const ReferenceEntry& entry : entries) {
    SCOPED_TRACE(entry.preset + " program " + std::to_string(entry.program));
    PluginHost host;
    ASSERT_EQ(loadInto(host, entry), "");
    PresetFile expected;
    ASSERT_EQ(readPresetFile(referenceFolder + "/" + entry.loaded, presetIdentity(*host.effect()), expected),
              "");
    PresetProgram held = currentPreset(host);
    EXPECT_EQ(held.name, expected.programs[0].name);
    ASSERT_EQ(held.values.size(), expected.programs[0].values.size());
    for (std::size_t i = 0; i < held.values.size(); ++i) {
      EXPECT_EQ(bits(held.values[i]), bits(expected.programs[0].values[i]))
          << "parameter " << i << ": " << held.values[i] << " here, " << expected.programs[0].values[i]
          << " in the Linux module";
    }
    host.suspend();
    host.close();
  }
}

} // namespace

int runTool(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument.rfind("--module=", 0) == 0) {
      modulePath = argument.substr(9);
    } else if (argument.rfind("--reference=", 0) == 0) {
      referenceFolder = argument.substr(12);
    }
  }
  if (modulePath.empty() || referenceFolder.empty()) {
    std::cerr << "usage: preset_loading_test --module=PATH --reference=FOLDER [gtest options]\n";
    return 2;
  }
  return RUN_ALL_TESTS();
}
