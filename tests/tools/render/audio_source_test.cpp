/*
 * Checks AudioSource against real files that the fixture writes through libsndfile. Each test gets
 * a folder made just before it runs and removed, with its contents, afterwards. One test feeds
 * open() paths and channels it must refuse and looks for the reason in the returned text; the
 * other writes known frames, opens one channel and compares what read() hands back. An empty
 * string from open() means success.
 */
#include "tools/vorix-render/audio_source.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class AudioSourceTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder,
    // which matters because TearDown deletes it whole.
    folder = fs::temp_directory_path() / ("audio-source-test-" + std::to_string(::getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string writeAudio(const std::string& name, int format, int channels,
                         const std::vector<float>& frames) {
    std::string path = (folder / name).string();
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    // libsndfile counts frames here, not samples: the four floats of a stereo file are two frames,
    // and an empty vector leaves a valid file with none.
    sf_writef_float(file, frames.data(), static_cast<sf_count_t>(frames.size() / channels));
    sf_close(file);
    return path;
  }

  fs::path folder;
};

TEST_F(AudioSourceTest, FilesItCannotUseAreToldApart) {
  // Must exist before the cases run: the "inside" path gives "Not a directory" only because
  // stereo.wav is a regular file.
  std::string audio =
      writeAudio("stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, {0.5f, -0.5f, 0.25f, -0.25f});
  std::string empty = writeAudio("empty.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, {});
  std::string text = (folder / "text.wav").string();
  std::ofstream(text) << "RIFF? no, just words that are no audio at all\n";
  const std::pair<std::string, const char*> kCases[] = {
      {(folder / "missing.wav").string(), "No such file or directory"},
      {folder.string(), "it is a folder"},
      {text, "is not an audio file"},
      {empty, "holds no audio"},
      {(folder / "stereo.wav" / "inside").string(), "Not a directory"},
  };
  for (const auto& [path, reason] : kCases) {
    AudioSource source;
    std::string problem = source.open(path, 1);
    EXPECT_NE(problem.find(reason), std::string::npos) << "'" << problem << "' lacks '" << reason << "'";
    EXPECT_NE(problem.find(path), std::string::npos) << problem;
  }
  // Channels count from 1, so 0 and 3 are the nearest misses on either side of a stereo file.
  for (int channel : {0, 3}) {
    AudioSource source;
    EXPECT_NE(
        source.open(audio, channel).find("has 2 channels; there is no channel " + std::to_string(channel)),
        std::string::npos);
  }
}

// Every sample format reads back as the values written, from the picked channel only, across reads
// of any size.
TEST_F(AudioSourceTest, ThePickedChannelReadsBackInEveryFormat) {
  constexpr int kChannels = 3;
  constexpr int kFrames = 1000;
  std::vector<float> frames(kFrames * kChannels);
  for (int i = 0; i < kFrames; ++i) {
    // The neighbours hold constants outside the picked channel's range of -0.5 to 0.484375, so a
    // sample from the wrong channel cannot pass for a right one.
    frames[i * kChannels] = 0.75f;
    frames[i * kChannels + 1] = static_cast<float>((i % 64) - 32) / 64.0f; // exact in 16 bits
    frames[i * kChannels + 2] = -0.75f;
  }
  for (int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_WAV | SF_FORMAT_PCM_24,
                     SF_FORMAT_WAV | SF_FORMAT_PCM_32, SF_FORMAT_WAV | SF_FORMAT_FLOAT,
                     SF_FORMAT_FLAC | SF_FORMAT_PCM_24, SF_FORMAT_AIFF | SF_FORMAT_PCM_16}) {
    SCOPED_TRACE(format);
    std::string path = writeAudio("three.audio", format, kChannels, frames);
    AudioSource source;
    ASSERT_EQ(source.open(path, 2), "");
    EXPECT_EQ(source.frames(), kFrames);
    EXPECT_EQ(source.sampleRate(), 48000);
    std::vector<float> read;
    // 97 does not divide 1000: ten full blocks give 970 frames and leave 30, so a short last block
    // is covered too.
    float block[97];
    for (int got = 0; (got = source.read(block, 97)) > 0;) {
      read.insert(read.end(), block, block + got);
    }
    ASSERT_EQ(read.size(), static_cast<std::size_t>(kFrames));
    for (int i = 0; i < kFrames; ++i) {
      ASSERT_EQ(read[i], frames[i * kChannels + 1]) << i;
    }
  }
}

} // namespace
