/*
 * Writes through an OutputFile into a scratch folder and then looks at that folder to see what
 * reached the disk. An empty string from open or commit means success, and any other text is the
 * problem to show. Data goes to the stream between the two calls, and the target name gets it only
 * at commit. Destroying the object without a commit leaves an older target untouched.
 */
#include "tools/vorix-render/output_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test programs running at once out of each other's folder. Tests within
    // one process reuse the name, so TearDown has to remove it or the entry counts would be off.
    folder = fs::temp_directory_path() / ("output-file-test-" + std::to_string(::getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string contents(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::size_t entries() {
    // The empty braces make a default directory_iterator, which is the end iterator.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
  }

  fs::path folder;
};

TEST_F(OutputFileTest, TheFileAppearsWholeOnlyAtCommit) {
  fs::path target = folder / "notes.csv";
  OutputFile output(target.string());
  ASSERT_EQ(output.open(), "");
  std::fputs("time_s,sample\n", output.stream());
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(fs::path(output.temporaryPath()).parent_path(), folder);
  EXPECT_EQ(output.commit(), "");
  EXPECT_EQ(contents(target), "time_s,sample\n");
  EXPECT_EQ(entries(), 1u);
  // Readable like any file of the user's, not only by its owner as a temporary file is.
  EXPECT_NE(fs::status(target).permissions() & fs::perms::group_read, fs::perms::none);
}

TEST_F(OutputFileTest, WithoutACommitNothingIsLeftAndAnOlderFileStays) {
  fs::path target = folder / "take.mid";
  std::ofstream(target) << "the previous take";
  {
    // The inner scope runs the destructor before the checks below.
    OutputFile output(target.string());
    ASSERT_EQ(output.open(), "");
    std::fputs("half a file", output.stream());
  }
  EXPECT_EQ(contents(target), "the previous take");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(OutputFileTest, APlaceThatCannotHoldAFileIsRefusedAtOpen) {
  std::ofstream(folder / "plain") << "x";
  const std::pair<fs::path, const char*> kCases[] = {
      {folder / "missing" / "x.mid", "No such file or directory"},
      {folder / "plain" / "x.mid", "Not a directory"},
      {folder, "Is a directory"},
  };
  for (const auto& [path, reason] : kCases) {
    OutputFile output(path.string());
    std::string problem = output.open();
    EXPECT_NE(problem.find("cannot write '" + path.string() + "'"), std::string::npos) << problem;
    EXPECT_NE(problem.find(reason), std::string::npos) << problem;
  }
  // The one entry is "plain", so the refused opens left nothing behind.
  EXPECT_EQ(entries(), 1u);
}

} // namespace
