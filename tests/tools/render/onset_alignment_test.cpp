#include "tools/vorix-render/onset_alignment.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

#include "tools/vorix-render/note_report.h"

namespace {

TEST(OnsetAlignment, ThePeakScanDelayCountsSamplesAsTheModulesClockDoes) {
  struct Case {
    float peakScan;
    int sampleRate;
    std::int64_t samples;
  };
  const Case cases[] = {
      {120.0f, 44100, 120}, {120.7f, 44100, 120}, {0.5f, 44100, 0},
      {512.0f, 44100, 512}, {120.0f, 88200, 240}, {120.0f, 22050, 60},
      {120.0f, 48000, 131}, {256.0f, 96000, 558}, {20.0f, 32000, 15},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(peakScanDelay(c.peakScan, c.sampleRate), c.samples) << c.peakScan << " at " << c.sampleRate;
  }
}

// A low ring from the stroke before, then a stroke at `onset` that the module would arm on a little
// later; the attack is found within a few samples of where it begins.
TEST(OnsetAlignment, TheStrokeStartIsFoundBeforeTheArmingSampleThroughALowRing) {
  constexpr int kRate = 44100;
  constexpr std::int64_t kOnset = 800;
  std::vector<float> samples(1600);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    samples[i] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 70 * t));
    if (static_cast<std::int64_t>(i) >= kOnset) {
      double s = static_cast<double>(static_cast<std::int64_t>(i) - kOnset) / kRate;
      samples[i] += static_cast<float>(0.4 * std::exp(-s / 0.01) * std::sin(2 * std::numbers::pi * 900 * s));
    }
  }
  const OnsetSearch search = onsetSearch(kRate);
  for (std::int64_t lateBy : {2, 30, 120, 200}) {
    std::int64_t start = strokeStart(samples, 0, kOnset + lateBy, 0, search);
    EXPECT_GE(start, kOnset) << lateBy;
    EXPECT_LE(start, kOnset + 3) << lateBy;
  }
  // Never before the previous note, never after the arming sample.
  EXPECT_EQ(strokeStart(samples, 0, kOnset + 30, kOnset + 10, search), kOnset + 10);
  std::vector<float> silence(1600, 0.0f);
  EXPECT_EQ(strokeStart(silence, 0, 900, 0, search), 900);
}

// A decaying tone from `start` on: amplitude, frequency in Hz, time constant in seconds (0: none).
struct Tone {
  std::int64_t start;
  double amplitude;
  double hertz;
  double decay;
};

std::vector<float> tones(std::size_t length, int rate, const std::vector<Tone>& parts) {
  std::vector<float> samples(length, 0.0f);
  for (const Tone& tone : parts) {
    for (auto i = static_cast<std::size_t>(std::max<std::int64_t>(tone.start, 0)); i < length; ++i) {
      double t = static_cast<double>(static_cast<std::int64_t>(i) - tone.start) / rate;
      double envelope = tone.decay > 0.0 ? std::exp(-t / tone.decay) : 1.0;
      samples[i] +=
          static_cast<float>(tone.amplitude * envelope * std::sin(2 * std::numbers::pi * tone.hertz * t));
    }
  }
  return samples;
}

// Strokes whose start is not the first loud sample before the arming sample: the attack is found
// within a few samples of where it begins.
TEST(OnsetAlignment, TheStrokeStartIsTheRiseThatLedToTheArmingSample) {
  constexpr int kRate = 44100;
  constexpr std::int64_t kOnset = 1200;
  struct Case {
    const char* what;
    std::vector<float> samples;
    std::int64_t arm;
  };
  // A kick's slow body under its click: the module arms 10 ms after the stroke begins.
  std::vector<float> slow = tones(2400, kRate, {{kOnset, 0.06, 2000.0, 0.0}});
  for (std::size_t i = kOnset; i < slow.size(); ++i) {
    double t = static_cast<double>(static_cast<std::int64_t>(i) - kOnset) / kRate;
    slow[i] += static_cast<float>(0.8 * std::min(t / 0.012, 1.0) * std::sin(2 * std::numbers::pi * 60 * t));
  }
  const Case cases[] = {
      {"a slow rise armed late", slow, kOnset + 441},
      // Another drum's bleed 4 ms before, louder than a tenth of this stroke, gone 2.5 ms before it.
      {"a stroke after another drum's bleed",
       tones(2400, kRate, {{kOnset - 176, 0.2, 900.0, 0.0007}, {kOnset, 0.4, 1500.0, 0.01}}), kOnset + 30},
      // The drum's own ring from long before, at a third of the stroke's level, through the search.
      {"a stroke in its own ring",
       tones(2400, kRate, {{-2000, 0.12, 1200.0, 0.0}, {kOnset, 0.4, 1500.0, 0.01}}), kOnset + 30},
      // Another drum's bleed that runs into the stroke, above a tenth of it.
      {"a stroke on the tail of another drum's bleed",
       tones(2400, kRate, {{kOnset - 130, 0.05, 1200.0, 0.02}, {kOnset, 0.4, 1500.0, 0.01}}), kOnset + 30},
      // A soft kick in a ring that raises the threshold: the head's low swing from the onset, its
      // click only 3 ms later.
      {"a low swing under a ring",
       tones(2400, kRate,
             {{-2000, 0.1, 2000.0, 0.0}, {kOnset, 0.5, 80.0, 0.0}, {kOnset + 132, 0.5, 1500.0, 0.01}}),
       kOnset + 150},
  };
  const OnsetSearch search = onsetSearch(kRate);
  for (const Case& c : cases) {
    std::int64_t start = strokeStart(c.samples, 0, c.arm, 0, search);
    EXPECT_GE(start, kOnset) << c.what;
    EXPECT_LE(start, kOnset + 3) << c.what;
  }
}

TEST(NoteChanges, AMovedNoteKeepsItsLengthAndADroppedOneLosesBothMessages) {
  const std::vector<SentMidiEvent> sent = {
      {1000, 0x99, 36, 90}, {1500, 0xB0, 7, 100}, {2000, 0x99, 36, 60},
      {7000, 0x89, 36, 0},  {8000, 0x89, 36, 0},
  };
  std::vector<RenderedNote> notes = pairNotes(sent, moduleVelocityCurves(), 0);
  ASSERT_EQ(notes.size(), 2u);
  std::vector<SentMidiEvent> changed = changeNotes(sent, notes, {{-120, false}, {0, true}});
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].sample, 880);
  EXPECT_EQ(notes[0].offSample, 6880);
  EXPECT_EQ(notes[0].sentSample, 1000);
  ASSERT_EQ(changed.size(), 3u);
  EXPECT_EQ(changed[0].sample, 880);
  EXPECT_EQ(changed[1].status, 0xB0); // a message of no note stays
  EXPECT_EQ(changed[2].sample, 6880);
  // Nothing moves before the file's start.
  std::vector<RenderedNote> early = pairNotes(sent, moduleVelocityCurves(), 0);
  changeNotes(sent, early, {{-5000, false}, {0, false}});
  EXPECT_EQ(early[0].sample, 0);
  EXPECT_EQ(early[0].offSample, 6000);
}

} // namespace
