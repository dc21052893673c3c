// An hour of strokes at 192 kHz through an effect, in blocks of random length and both call modes:
// the clock stays within its range the whole time, and the strokes at the end are heard exactly as
// those at the start (same velocities, same distances from the strokes). Sanitizer builds play one
// minute.
#include "tests/unit/plugin/effect_under_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

constexpr float kRate = 192000.0f;
constexpr std::size_t kSpacing = 48000; // a stroke every 0.25 s
constexpr std::size_t kPause = 288000;  // then 1.5 s of silence, in which the clock cycles at its cap
constexpr int kPatternsPerHour = 1200;  // 3 s a pattern
constexpr int kPatterns = kSanitized ? 20 : kPatternsPerHour;
constexpr VstInt32 kLongestBlock = 4096;
// Every one of them heard through the start values' band-pass.
const std::vector<float> kSoakPeaks = {0.8f, 0.3f, 0.6f, 0.2f, 0.7f, 0.25f};

struct Heard {
  int velocity;
  std::int64_t onOffset;  // from the start of its stroke
  std::int64_t offOffset; // from its note-on
  friend bool operator==(const Heard&, const Heard&) = default;
};

void PrintTo(const Heard& h, std::ostream* os) {
  *os << "velocity " << h.velocity << " at +" << h.onOffset << ", off " << h.offOffset << " later";
}

std::vector<float> onePattern() {
  std::vector<float> pattern = strokePattern(kSoakPeaks, kSpacing, kRate);
  pattern.resize(pattern.size() + kPause, 0.0f);
  return pattern;
}

// Copies the next `frames` samples of the endlessly repeated pattern into the block.
void nextSamples(const std::vector<float>& pattern, std::int64_t position, float* block, std::size_t frames) {
  std::size_t at = std::size_t(position % std::int64_t(pattern.size()));
  while (frames > 0) {
    const std::size_t run = std::min(frames, pattern.size() - at);
    std::memcpy(block, pattern.data() + at, run * sizeof(float));
    block += run;
    frames -= run;
    at = 0;
  }
}

TEST(Soak, AnHourAt192kHzKeepsTheClockBoundedAndHearsTheLastStrokesLikeTheFirst) {
  const std::vector<float> pattern = onePattern();
  const auto patternLength = std::int64_t(pattern.size());
  const std::int64_t total = patternLength * kPatterns;
  EffectUnderHost host(kRate);
  host.resume();
  const TriggerEngine& engine = host.effect->engine();
  const float clockLimit = 32002.0f + engine.clockIncrement();

  std::mt19937 random(20261218);
  std::uniform_int_distribution<VstInt32> blockLength(0, kLongestBlock);
  std::vector<float> input(kLongestBlock);
  std::vector<float> output(kLongestBlock);
  float lowestClock = engine.sampleClock;
  float highestClock = engine.sampleClock;
  std::int64_t position = 0;
  while (position < total) {
    const VstInt32 frames = VstInt32(std::min<std::int64_t>(blockLength(random), total - position));
    nextSamples(pattern, position, input.data(), std::size_t(frames));
    host.block(input.data(), output.data(), frames, frames % 2 == 1);
    position += frames;
    lowestClock = std::min(lowestClock, engine.sampleClock);
    highestClock = std::max(highestClock, engine.sampleClock);
    if (!(std::isfinite(engine.sampleClock) && engine.sampleClock <= clockLimit)) {
      FAIL() << "clock " << engine.sampleClock << " at sample " << position;
    }
  }
  EXPECT_GE(lowestClock, 0.0f);
  EXPECT_LE(highestClock, clockLimit);
  EXPECT_GT(highestClock, 31500.0f); // the pauses did take the clock to its cap

  const NoteLog& log = EffectUnderHost::log();
  ASSERT_EQ(log.dropped, 0);
  const std::vector<ReceivedNote> ons = log.noteOns();
  const std::vector<ReceivedNote> offs = log.noteOffs();
  ASSERT_EQ(ons.size(), kSoakPeaks.size() * kPatterns);
  ASSERT_EQ(offs.size(), ons.size());
  // Per pattern, what each stroke was heard as.
  std::vector<std::vector<Heard>> patterns(kPatterns);
  for (std::size_t n = 0; n < ons.size(); ++n) {
    const std::size_t p = n / kSoakPeaks.size();
    const std::int64_t strokeStart =
        std::int64_t(p) * patternLength + std::int64_t(kSpacing / 2 + (n % kSoakPeaks.size()) * kSpacing);
    patterns[p].push_back(
        {ons[n].velocity, ons[n].position - strokeStart, offs[n].position - ons[n].position});
  }
  // The detector runs at 44100 Hz, so a stroke is heard at the first processed sample after it, and
  // which samples those are shifts from pattern to pattern with where the clock stood when the
  // pattern began: the offsets repeat in a short cycle of patterns. The last patterns must each be
  // one that was heard in the first half minute (after the first, which starts from the clock's
  // value at construction).
  constexpr int kCompared = 10;
  const auto early = patterns.begin() + 1;
  for (int p = kPatterns - kCompared; p < kPatterns; ++p) {
    EXPECT_NE(std::find(early, early + kCompared, patterns[std::size_t(p)]), early + kCompared)
        << "pattern " << p << " begins " << ::testing::PrintToString(patterns[std::size_t(p)][0]);
  }
  // The velocities and note lengths do not move at all, and each note lies inside its stroke's slot.
  for (const std::vector<Heard>& heardPattern : patterns) {
    for (std::size_t k = 0; k < heardPattern.size(); ++k) {
      EXPECT_EQ(heardPattern[k].velocity, patterns[0][k].velocity);
      EXPECT_EQ(heardPattern[k].offOffset, patterns[0][k].offOffset);
      EXPECT_GE(heardPattern[k].onOffset, 0);
      EXPECT_LT(heardPattern[k].onOffset, std::int64_t(kSpacing));
    }
  }
  RecordProperty("samples", std::to_string(total));
}

} // namespace
