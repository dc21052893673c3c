/*
 * Copies the file's details into the Recording, then reads the wanted part of one channel in
 * blocks and cuts the list to what arrived. An open that fails leaves the Recording as it was; a
 * read that fails leaves it partly filled.
 */
#include "tools/vorix-fit/recording.h"

#include <algorithm>
#include <cmath>

#include "tools/vorix-render/audio_source.h"

std::string readRecording(const std::string& path, int channel, double seconds, Recording& recording) {
  AudioSource source;
  if (std::string problem = source.open(path, channel); !problem.empty()) {
    return problem;
  }
  recording.path = path;
  recording.format = source.formatName();
  recording.sampleRate = source.sampleRate();
  recording.channel = channel;
  recording.channels = source.channels();
  recording.fileFrames = source.frames();
  auto wanted = std::min<std::int64_t>(source.frames(), std::llround(seconds * source.sampleRate()));
  recording.samples.resize(static_cast<std::size_t>(wanted));
  std::int64_t done = 0;
  while (done < wanted) {
    int count = source.read(recording.samples.data() + done,
                            static_cast<int>(std::min<std::int64_t>(wanted - done, 65536)));
    if (count < 0) {
      return source.error();
    }
    if (count == 0) {
      break;
    }
    done += count;
  }
  // The source may end before the length it gave; without this cut the unread tail would stay as
  // zeros and lengthen seconds().
  recording.samples.resize(static_cast<std::size_t>(done));
  // A sample that is no number is taken as silence, by the analysis and the module runs alike.
  for (float& sample : recording.samples) {
    if (!std::isfinite(sample)) {
      sample = 0.0f;
    }
  }
  return {};
}
