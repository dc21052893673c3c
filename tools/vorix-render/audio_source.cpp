/*
 * Opens an audio file through libsndfile and hands out one of its channels as floats. The path is
 * first probed with plain file calls, which give a more exact reason than the library, and then
 * the header is checked. read() relies on the handle, the channel count and the picked channel
 * that open() sets, so it may be called only after open() has returned an empty string.
 */
#include "tools/vorix-render/audio_source.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/system/file_system.h"

namespace {

std::string quoted(const std::string& path) {
  return "'" + path + "'";
}

// The reasons a path cannot even be opened, told apart before libsndfile gives its more general
// answer.
std::string checkReadable(const std::string& path) {
  PathKind kind = pathKind(path);
  if (kind == PathKind::kMissing) {
    return "cannot read " + quoted(path) + ": " + std::strerror(errno);
  }
  if (kind == PathKind::kFolder) {
    return "cannot read " + quoted(path) + ": it is a folder";
  }
  // Opened only to learn the system's reason for a refusal, and closed again at once.
  std::FILE* probe = openFile(path, "rb");
  if (probe == nullptr) {
    return "cannot read " + quoted(path) + ": " + std::strerror(errno);
  }
  std::fclose(probe);
  return {};
}

} // namespace

// Also closes a file that open() managed to open but then refused, for example for holding no
// frames.
AudioSource::~AudioSource() {
  if (file != nullptr) {
    sf_close(file);
  }
}

std::string AudioSource::open(const std::string& path, int channel) {
  sourcePath = path;
  if (std::string problem = checkReadable(path); !problem.empty()) {
    return problem;
  }
  file = openSoundFile(path, SFM_READ, &info);
  if (file == nullptr) {
    return quoted(path) + " is not an audio file that libsndfile reads (" + sf_strerror(nullptr) + ")";
  }
  if (info.frames <= 0) {
    return quoted(path) + " holds no audio (0 frames)";
  }
  if (info.samplerate <= 0) {
    return quoted(path) + " gives no sample rate";
  }
  if (channel < 1 || channel > info.channels) {
    return quoted(path) + " has " + std::to_string(info.channels) +
           (info.channels == 1 ? " channel" : " channels") + "; there is no channel " +
           std::to_string(channel);
  }
  picked = channel - 1;
  return {};
}

std::string AudioSource::formatName() const {
  // The format code holds container and encoding in separate bits; libsndfile looks up a name for
  // each, and a name that stays null is replaced or left out.
  SF_FORMAT_INFO major{info.format & SF_FORMAT_TYPEMASK, nullptr, nullptr};
  SF_FORMAT_INFO minor{info.format & SF_FORMAT_SUBMASK, nullptr, nullptr};
  sf_command(nullptr, SFC_GET_FORMAT_INFO, &major, sizeof major);
  sf_command(nullptr, SFC_GET_FORMAT_INFO, &minor, sizeof minor);
  std::string name = major.name != nullptr ? major.name : "audio";
  if (minor.name != nullptr) {
    name += std::string(", ") + minor.name;
  }
  return name;
}

int AudioSource::read(float* samples, int count) {
  // Grows to the largest request so far and is then reused.
  if (interleaved.size() < static_cast<std::size_t>(count) * info.channels) {
    interleaved.resize(static_cast<std::size_t>(count) * info.channels);
  }
  sf_count_t got = sf_readf_float(file, interleaved.data(), count);
  // A short read is an error only if frames are still due and libsndfile reports a fault;
  // otherwise it is the end of the file.
  if (got < count && framesRead + got < info.frames && sf_error(file) != SF_ERR_NO_ERROR) {
    errorText = "cannot read " + quoted(sourcePath) + ": " + sf_strerror(file);
    return -1;
  }
  for (sf_count_t frame = 0; frame < got; ++frame) {
    // With two channels and the second picked, this takes the values 1, 3, 5 and so on.
    samples[frame] = interleaved[static_cast<std::size_t>(frame) * info.channels + picked];
  }
  framesRead += got;
  return static_cast<int>(got);
}
