// The same input gives the same notes, byte for byte, and the same monitor samples, bit for bit, in
// every build: a fixed stroke pattern through every filter type at the usual rates, in both call
// modes, is hashed and compared with the digest committed in expected/output_digest.inc, which all
// builds share. After an intended change of the output, the failure message gives the new digest.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/hosted_module/signal_playback.h"

namespace {

constexpr const char* kExpectedDigest =
#include "tests/hosted_module/expected/output_digest.inc"
    ;

// FNV-1a, 64 bits, over the little-endian bytes of each value.
class Digest {
public:
  template <typename T> void add(T value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char byte : bytes) {
      hash = (hash ^ byte) * 0x100000001b3ull;
    }
  }
  std::string text() const {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016" PRIx64, hash);
    return buffer;
  }

private:
  std::uint64_t hash = 0xcbf29ce484222325ull;
};

// A second of strokes of growing strength, every 90 ms, over a faint noise floor: each a decaying
// mix of 180 Hz and 5 kHz, so that every filter type sees something of it. Built from + and * only
// (a rotation recurrence instead of the C library's sine), so that every build gets the same bits.
std::vector<float> digestInput(int sampleRate) {
  std::vector<float> signal(static_cast<std::size_t>(sampleRate));
  std::uint32_t seed = 2024;
  for (float& sample : signal) {
    seed = seed * 1664525u + 1013904223u;
    sample = (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f) * 0.004f;
  }
  const int spacing = sampleRate * 9 / 100;
  const double low = 2.0 * 3.141592653589793 * 180.0 / sampleRate;
  const double high = 2.0 * 3.141592653589793 * 5000.0 / sampleRate;
  const double fade = 1.0 - 60.0 / sampleRate;
  for (int stroke = 0; stroke * spacing < sampleRate; ++stroke) {
    const double strength = 0.08 * (stroke + 1);
    double x1 = 0.0, y1 = 1.0, x2 = 0.0, y2 = 1.0, decay = 1.0;
    for (int i = 0; i < spacing && stroke * spacing + i < sampleRate; ++i) {
      signal[static_cast<std::size_t>(stroke * spacing + i)] +=
          static_cast<float>(strength * decay * (x1 + 0.3 * x2));
      const double nx1 = x1 + low * y1, ny1 = y1 - low * nx1; // stays on its ellipse
      const double nx2 = x2 + high * y2, ny2 = y2 - high * nx2;
      x1 = nx1, y1 = ny1, x2 = nx2, y2 = ny2;
      decay *= fade;
    }
  }
  return signal;
}

using OutputDigest = HostedEffect;

TEST_F(OutputDigest, SameInputSameNotesAndMonitorInEveryBuild) {
  struct Filter {
    float type, frequency;
  };
  const Filter filters[] = {{0, 2000}, {1, 8000}, {2, 6492}, {3, 150}, {4, 6492}};
  Digest digest;
  std::size_t noteCount = 0;
  host.setParameter(kMonitorMute, 0.0f);
  for (int sampleRate : {44100, 48000, 88200, 22050}) {
    const std::vector<float> signal = digestInput(sampleRate);
    for (const Filter& filter : filters) {
      host.suspend();
      host.setSampleRate(static_cast<float>(sampleRate));
      host.setParameter(kFilterType, filter.type / 4.0f);
      host.setParameter(kFilterFreq, filter.frequency / 20000.0f);
      host.resume();
      for (bool accumulate : {false, true}) {
        std::vector<PlacedEvent> events;
        const std::vector<float> output = play(host, signal, 256, events, accumulate);
        for (const PlacedEvent& e : events) {
          digest.add(e.position);
          digest.add(e.event.type);
          digest.add(e.event.byteSize);
          digest.add(e.event.deltaFrames);
          for (std::uint8_t byte : e.event.midiData) {
            digest.add(byte);
          }
        }
        for (float sample : output) {
          digest.add(sample);
        }
        digest.add(host.getParameter(kBlockCount));
        noteCount += events.size() / 2;
      }
    }
  }
  EXPECT_GT(noteCount, 100u);
  EXPECT_EQ(digest.text(), kExpectedDigest)
      << "if the change of output is intended, write \"" << digest.text()
      << "\" into tests/hosted_module/expected/output_digest.inc";
}

} // namespace
