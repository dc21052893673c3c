/*
 * Runs command lines through parseFitCommandLine, which fills a FitOptions and returns an empty
 * string, or else the reason the line is unusable. The parse helper stands in for the shell by
 * adding the program's name in front. The last test checks the program names that programNameFor
 * derives from paths.
 */
#include "tools/vorix-fit/fit_options.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

std::string parse(std::vector<const char*> arguments, FitOptions& options) {
  // The parser gets its arguments as main does, with the program at index 0. The vector is a copy,
  // so the case tables stay as they are.
  arguments.insert(arguments.begin(), "vorix-fit");
  return parseFitCommandLine(static_cast<int>(arguments.size()), arguments.data(), options);
}

TEST(FitOptions, ReadsEveryOptionInBothForms) {
  FitOptions options;
  ASSERT_EQ(parse({"take.flac", "-o", "snare.fxp", "--name=Snare, close mic", "--channel", "2",
                   "--max-latency", "3.5", "--plot=fit.png", "--strokes", "truth.csv", "--seconds", "90",
                   "--threads=3", "--module", "m.so", "--no-progress"},
                  options),
            "");
  EXPECT_EQ(options.inputPath, "take.flac");
  EXPECT_EQ(options.outputPath, "snare.fxp");
  EXPECT_EQ(options.name, "Snare, close mic");
  EXPECT_EQ(options.channel, 2);
  EXPECT_EQ(options.maxLatencyMs, 3.5);
  EXPECT_EQ(options.plotPath, "fit.png");
  EXPECT_EQ(options.strokesPath, "truth.csv");
  EXPECT_EQ(options.seconds, 90.0);
  EXPECT_EQ(options.threads, 3);
  EXPECT_EQ(options.modulePath, "m.so");
  EXPECT_FALSE(options.progress);
}

TEST(FitOptions, UnusableCommandLinesSayWhy) {
  // Each pair is a command line and the beginning of its message. The cases for bad option values
  // also name an input and an output, so that a missing file cannot be the complaint.
  const std::pair<std::vector<const char*>, const char*> kCases[] = {
      {{"in.wav"}, "no preset file to write: give -o OUT.fxp"},
      {{"-o", "x.fxp"}, "no input file given"},
      {{"in.wav", "more.wav", "-o", "x.fxp"}, "more than one input file: 'in.wav' and 'more.wav'"},
      {{"in.wav", "-o", "x.fxp", "--name", "a name of twenty-four ch"},
       "--name holds 24 characters; the plug-in keeps at most 23"},
      {{"in.wav", "-o", "x.fxp", "--channel", "0"}, "--channel needs a whole number from 1, not '0'"},
      {{"in.wav", "-o", "x.fxp", "--channel", "1.5"}, "--channel needs a whole number from 1, not '1.5'"},
      {{"in.wav", "-o", "x.fxp", "--max-latency", "0"},
       "--max-latency needs milliseconds from 0.05 to 1000, not '0'"},
      {{"in.wav", "-o", "x.fxp", "--max-latency", "fast"}, "--max-latency needs milliseconds"},
      {{"in.wav", "-o", "x.fxp", "--seconds", "5"}, "--seconds needs seconds from 10 to 3600, not '5'"},
      {{"in.wav", "-o", "x.fxp", "--threads", "0"}, "--threads needs a whole number from 1 to 1024"},
      {{"in.wav", "-o", "x.fxp", "--loud", "1"}, "unknown option --loud (see --help)"},
      {{"in.wav", "-o"}, "-o needs a value"},
      {{"in.wav", "-o", ""}, "-o needs a value"},
  };
  for (const auto& [arguments, reason] : kCases) {
    FitOptions options;
    std::string problem = parse(arguments, options);
    // rfind from position 0 can match only at the start. An accepted line gives an empty problem,
    // which fails here too.
    EXPECT_EQ(problem.rfind(reason, 0), 0u) << "'" << problem << "' does not start with '" << reason << "'";
  }
}

TEST(FitOptions, HelpNeedsNothingElse) {
  FitOptions options;
  EXPECT_EQ(parse({"--help"}, options), "");
  EXPECT_TRUE(options.help);
}

TEST(FitOptions, TheProgramNameComesFromTheFileName) {
  EXPECT_EQ(programNameFor("takes/snare close.wav"), "snare close");
  EXPECT_EQ(programNameFor("kick"), "kick");
  // A dot at the very start begins the name, not an extension.
  EXPECT_EQ(programNameFor(".hidden"), ".hidden");
  EXPECT_EQ(programNameFor("C:\\takes\\tom.flac"), "tom");
  // The 28 characters left without the extension are cut to the 23 a program name can hold.
  EXPECT_EQ(programNameFor("a-take-with-a-very-long-name.wav"), "a-take-with-a-very-long");
}

} // namespace
