/*
 * Checks parseDrumOption, which reads one drum from text of the form NAME=SOURCE followed by
 * comma-separated KEY=VALUE settings. Success is an empty string with the DrumOption filled in;
 * failure is a message that, once the name has been read, begins with the drum it concerns.
 */
#include "tools/vorix-render/drum_option.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(DrumOption, ReadsTheSourceInEachFormAndTheSettingsInOrder) {
  struct Case {
    const char* text;
    const char* file;
    int channel;
  };
  // Digits alone are a channel and leave the file empty; a file alone means channel 1. Only the
  // last colon can split off a channel: "folder/a:b.wav:12" keeps its first colon in the file
  // name.
  const Case cases[] = {
      {"kick=session.wav:2", "session.wav", 2},         {"kick=3", "", 3}, {"kick=kick.flac", "kick.flac", 1},
      {"kick=take:two.wav", "take:two.wav", 1}, // a colon not followed by digits is the file's
      {"kick=folder/a:b.wav:12", "folder/a:b.wav", 12},
  };
  for (const Case& c : cases) {
    DrumOption option;
    ASSERT_EQ(parseDrumOption(c.text, option), "") << c.text;
    EXPECT_EQ(option.name, "kick");
    EXPECT_EQ(option.file, c.file) << c.text;
    EXPECT_EQ(option.channel, c.channel) << c.text;
  }
  DrumOption option;
  ASSERT_EQ(parseDrumOption("floor tom=2,note=41,preset=floor.fxp,program=3,thresh=30,note=43", option), "");
  EXPECT_EQ(option.name, "floor tom");
  EXPECT_EQ(option.presetPath, "floor.fxp");
  EXPECT_EQ(option.program, 3);
  // Preset and program go to fields of their own, while the rest keep their order and repeats, so
  // both notes are listed around the threshold.
  const std::vector<std::pair<ParameterId, double>> expected = {{kNote, 41}, {kThreshold, 30}, {kNote, 43}};
  EXPECT_EQ(option.parameters, expected);
}

TEST(DrumOption, SaysWhatIsWrongWithABadOne) {
  // The text is cut at commas first, so "ki,ck=1" fails for want of a source in "ki", not for a
  // bad name. The long name has 35 characters.
  const std::pair<const char*, const char*> cases[] = {
      {"kick", "give NAME=SOURCE first"},
      {"=1", "a drum's name is"},
      {"ki,ck=1", "give NAME=SOURCE first"},
      {"kick\"=1", "a drum's name is"},
      {" kick=1", "a drum's name is"},
      {"a-name-longer-than-thirty-two-chars=1", "a drum's name is"},
      {"kick=", "drum 'kick': no source"},
      {"kick=0", "drum 'kick': the channel must be a whole number from 1, not '0'"},
      {"kick=1,note", "drum 'kick': 'note' is no KEY=VALUE setting"},
      {"kick=1,loud=3", "drum 'kick': unknown setting loud"},
      {"kick=1,note=200", "drum 'kick': note 200: must lie between"},
      {"kick=1,thresh=x", "drum 'kick': thresh needs a number, not 'x'"},
      {"kick=1,program=9", "drum 'kick': program needs a whole number from 1 to 8, not '9'"},
      {"kick=1,preset=", "drum 'kick': preset= needs a file name"},
  };
  for (const auto& [text, reason] : cases) {
    DrumOption option;
    std::string problem = parseDrumOption(text, option);
    EXPECT_NE(problem.find(reason), std::string::npos) << text << ": " << problem;
  }
}

} // namespace
