/*
 * Checks how parseCommandLine turns arguments into RenderOptions, and the table of named
 * parameters behind the options. The parser returns an empty string on success and otherwise a
 * message, which the tests search for a telling part rather than compare whole. The range test
 * walks the table itself, so a parameter added there is covered without a change here. The last
 * tests look at the table's names and at the scaling of values for the host.
 */
#include "tools/vorix-render/command_line.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

#include "tools/vorix-render/render_parameters.h"

namespace {

// Puts a program name in front, since parsing expects the argv layout. The vector is a copy, so
// the caller's list stays as it was, but the pointers in it are borrowed: strings behind c_str()
// must live until the call returns.
std::string parse(std::vector<const char*> arguments, RenderOptions& options) {
  arguments.insert(arguments.begin(), "vorix-render");
  return parseCommandLine(static_cast<int>(arguments.size()), arguments.data(), options);
}

TEST(CommandLine, ReadsFilesNumbersAndParametersInBothForms) {
  RenderOptions options;
  ASSERT_EQ(parse({"in.flac", "-o", "out.mid", "--csv=-", "--channel", "3", "--program=2", "--note", "40",
                   "--filterhz=1000.5", "--note", "41", "--block", "64", "--preset", "in.fxb",
                   "--save-preset=out.fxp"},
                  options),
            "");
  EXPECT_EQ(options.inputPath, "in.flac");
  EXPECT_EQ(options.midiPath, "out.mid");
  EXPECT_EQ(options.csvPath, "-");
  EXPECT_EQ(options.channel, 3);
  EXPECT_EQ(options.program, 2);
  EXPECT_EQ(options.blockSize, 64);
  EXPECT_EQ(options.presetPath, "in.fxb");
  EXPECT_EQ(options.savePresetPath, "out.fxp");
  // Parameters stay in the order given and repeats are kept, so the note of 40 is still listed
  // before the 41 that follows it.
  const std::vector<std::pair<ParameterId, double>> expected = {
      {kNote, 40}, {kFilterFreq, 1000.5}, {kNote, 41}};
  EXPECT_EQ(options.parameters, expected);
}

TEST(CommandLine, EveryRangeEndIsAcceptedAndJustBeyondIsNot) {
  int count = 0;
  const RenderParameter* parameters = renderParameters(count);
  for (int i = 0; i < count; ++i) {
    const ParameterInfo& info = kParameterInfo[parameters[i].id];
    std::string option = std::string("--") + parameters[i].name;
    for (double value : {static_cast<double>(info.minimum), static_cast<double>(info.maximum)}) {
      RenderOptions options;
      // std::to_string writes six decimals, so the half steps used below survive the trip through
      // text. The string needs a name because the argument list holds only its pointer.
      std::string text = std::to_string(value);
      EXPECT_EQ(parse({"in.wav", "-o", "x.mid", option.c_str(), text.c_str()}, options), "")
          << option << " " << value;
    }
    // Half a unit outside must be refused and not rounded back in: with a maximum of 127, 127.5 is
    // an error.
    for (double value : {static_cast<double>(info.minimum) - 0.5, static_cast<double>(info.maximum) + 0.5}) {
      RenderOptions options;
      std::string text = std::to_string(value);
      std::string problem = parse({"in.wav", "-o", "x.mid", option.c_str(), text.c_str()}, options);
      EXPECT_NE(problem.find("must lie between"), std::string::npos) << option << " " << value;
    }
  }
}

TEST(CommandLine, UnusableCommandLinesSayWhy) {
  // Apart from the fault under test, most lines are complete, so that the message can only come
  // from that fault. "nan" reads as a number, yet compares false with both limits; the range check
  // has to be written so that it fails for it. A preset to load is an input and does not count as
  // something to write.
  const std::pair<std::vector<const char*>, const char*> kCases[] = {
      {{"in.wav", "-o", "x.mid", "--loud", "1"}, "unknown option --loud"},
      {{"in.wav", "-o", "x.mid", "--note", "forty"}, "--note needs a number"},
      {{"in.wav", "-o", "x.mid", "--note", "nan"}, "must lie between"},
      {{"in.wav", "-o", "x.mid", "--note"}, "--note needs a value"},
      {{"in.wav", "-o", "x.mid", "--channel", "0"}, "--channel needs a whole number"},
      {{"in.wav", "-o", "x.mid", "--channel", "1.5"}, "--channel needs a whole number"},
      {{"in.wav", "-o", "x.mid", "--program", "9"}, "--program needs a whole number from 1 to 8"},
      {{"in.wav", "-o", "x.mid", "--block", "0"}, "--block needs a whole number"},
      {{"in.wav", "-o", ""}, "-o needs a file name"},
      {{"in.wav", "other.wav", "-o", "x.mid"}, "more than one input file"},
      {{"-o", "x.mid"}, "no input file given"},
      {{"in.wav"}, "nothing to write"},
      {{"in.wav", "--preset", "in.fxp"}, "nothing to write"},
      {{"in.wav", "--save-preset", ""}, "--save-preset needs a file name"},
  };
  for (const auto& [arguments, reason] : kCases) {
    RenderOptions options;
    std::string problem = parse(arguments, options);
    EXPECT_NE(problem.find(reason), std::string::npos) << "'" << problem << "' lacks '" << reason << "'";
  }
}

TEST(CommandLine, HelpAndTheParameterListNeedNoFiles) {
  // Without these requests, a line with no input file is an error, so they must be recognised
  // before the check for files.
  for (const char* request : {"--help", "-h", "--list-params"}) {
    RenderOptions options;
    EXPECT_EQ(parse({request}, options), "") << request;
  }
}

TEST(RenderParameters, EveryNameReachesItsOwnParameter) {
  int count = 0;
  const RenderParameter* parameters = renderParameters(count);
  std::set<int> ids;
  for (int i = 0; i < count; ++i) {
    // The lookup returns an optional; an empty one equals no id, so an unknown name fails here as
    // well.
    EXPECT_EQ(findRenderParameter(parameters[i].name), parameters[i].id) << parameters[i].name;
    ids.insert(parameters[i].id);
  }
  // A set drops duplicates, so equal sizes prove that no two names lead to the same parameter.
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(count));
  for (const char* panelName : {"note", "chan", "length", "gain", "thresh", "pscan", "slope", "headroom",
                                "ingain", "filterhz", "res", "type", "mute", "curve", "masktime", "zoom"}) {
    EXPECT_TRUE(findRenderParameter(panelName).has_value()) << panelName;
  }
  EXPECT_FALSE(findRenderParameter("blockcount").has_value());
}

TEST(RenderParameters, TheHostGetsThePlainValueOverTheMaximum) {
  // The value is divided by the parameter's maximum: 127 / 127 gives 1, and 5000 gives 0.25
  // because the filter's maximum is 20000.
  EXPECT_FLOAT_EQ(normalisedValue(kNote, 127), 1.0f);
  EXPECT_FLOAT_EQ(normalisedValue(kFilterFreq, 5000), 0.25f);
  // The minimum plays no part: a channel of 1 is 1/16, not 0.
  EXPECT_FLOAT_EQ(normalisedValue(kChannel, 1), 1.0f / 16.0f);
}

} // namespace
