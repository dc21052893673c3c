#include "tools/vorix-fit/stroke_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 44100;

struct Played {
  double seconds;
  double decibels; // the stroke's level below full scale
};

// A stick on a head: a bright click over a lower body that rings on, or a kick-like thump with no
// click at all.
double snareSound(double t) {
  return 0.5 * std::exp(-t / 0.002) * std::sin(2 * std::numbers::pi * 3100 * t) +
         0.5 * std::exp(-t / 0.06) * std::sin(2 * std::numbers::pi * 190 * t);
}

double thumpSound(double t) {
  return std::exp(-t / 0.08) * std::sin(2 * std::numbers::pi * 55 * t) * std::min(1.0, t / 0.004);
}

// A mallet: its sound swells over ten milliseconds, then the head rings on.
double malletSound(double t) {
  return std::min(1.0, t / 0.01) * (0.5 * std::exp(-t / 0.03) * std::sin(2 * std::numbers::pi * 1700 * t) +
                                    0.5 * std::exp(-t / 0.3) * std::sin(2 * std::numbers::pi * 140 * t));
}

constexpr double kRattleDelay = 0.06;

// The snare with a loose part that buzzes once, a little after each stroke and as loud as it.
double rattlingSound(double t) {
  double r = t - kRattleDelay;
  return snareSound(t) +
         (r > 0.0 ? 0.05 * std::exp(-r / 0.003) * std::sin(2 * std::numbers::pi * 2300 * r) : 0.0);
}

template <typename Sound>
void play(std::vector<float>& samples, const std::vector<Played>& strokes, Sound sound) {
  for (const Played& stroke : strokes) {
    auto start = static_cast<std::size_t>(std::llround(stroke.seconds * kRate));
    double gain = std::pow(10.0, stroke.decibels / 20.0);
    for (std::size_t i = start; i < samples.size() && i < start + kRate / 2; ++i) {
      samples[i] += static_cast<float>(gain * sound(static_cast<double>(i - start) / kRate));
    }
  }
}

// A groove of ghost notes, accents, a roll and a flam.
std::vector<Played> groove() {
  std::vector<Played> strokes;
  double time = 0.3;
  for (int bar = 0; bar < 6; ++bar) {
    for (double level : {-28.0, -4.0, -22.0, -26.0, -1.0, -16.0}) {
      strokes.push_back({time, level});
      time += 0.19;
    }
  }
  for (int i = 0; i < 8; ++i) { // a roll, one stroke every 45 ms, swelling
    strokes.push_back({time, -20.0 + 2.0 * i});
    time += 0.045;
  }
  time += 0.3;
  strokes.push_back({time, -14.0}); // a flam: the grace stroke 25 ms before the main one
  strokes.push_back({time + 0.025, -2.0});
  return strokes;
}

void addNoiseAndHum(std::vector<float>& samples, double noiseDecibels, double humDecibels) {
  std::uint32_t state = 12345;
  double noise = std::pow(10.0, noiseDecibels / 20.0);
  double hum = std::pow(10.0, humDecibels / 20.0);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    double white = (static_cast<double>(state >> 8) / (1 << 24) - 0.5) * std::sqrt(12.0);
    double phase = 2 * std::numbers::pi * 50 * static_cast<double>(i) / kRate;
    samples[i] += static_cast<float>(noise * white + hum * (std::sin(phase) + 0.4 * std::sin(3 * phase)));
  }
}

// Every played stroke is found within `within` seconds (3 ms) of where it begins, and nothing else is.
void expectFound(const std::vector<AnalysedStroke>& found, const std::vector<Played>& played,
                 double within = 0.003) {
  ASSERT_EQ(found.size(), played.size());
  for (std::size_t i = 0; i < played.size(); ++i) {
    double error = static_cast<double>(found[i].sample) / kRate - played[i].seconds;
    EXPECT_LT(std::abs(error), within) << "stroke " << i << " at " << played[i].seconds << " s";
  }
}

bool anyNear(const std::vector<AnalysedStroke>& strokes, double seconds, double within) {
  return std::any_of(strokes.begin(), strokes.end(), [&](const AnalysedStroke& stroke) {
    return std::abs(static_cast<double>(stroke.sample) / kRate - seconds) < within;
  });
}

TEST(StrokeAnalysis, FindsGhostNotesAccentsRollsAndFlamsOverNoiseAndHum) {
  std::vector<Played> played = groove();
  std::vector<float> samples(static_cast<std::size_t>((played.back().seconds + 1.0) * kRate), 0.0f);
  play(samples, played, snareSound);
  addNoiseAndHum(samples, -60.0, -45.0);
  StrokeAnalysis analysis = analyseStrokes(samples, kRate);
  expectFound(analysis.strokes, played);
  EXPECT_TRUE(analysis.bleed.empty());
  // The peaks keep the order of the levels played (strokes that fall on a ring excepted).
  for (std::size_t i = 0; i + 1 < 36; ++i) {
    if (played[i].decibels < played[i + 1].decibels - 6.0) {
      EXPECT_LT(analysis.strokes[i].peak, analysis.strokes[i + 1].peak) << i;
    }
  }
}

TEST(StrokeAnalysis, NoiseHumAndALongRingAreNoStrokes) {
  std::vector<float> samples(static_cast<std::size_t>(10 * kRate), 0.0f);
  addNoiseAndHum(samples, -50.0, -30.0);
  EXPECT_TRUE(analyseStrokes(samples, kRate).strokes.empty());

  // One stroke whose ring beats (two close modes) for two seconds is one stroke.
  std::vector<float> ringing(static_cast<std::size_t>(3 * kRate), 0.0f);
  play(ringing, {{0.5, -3.0}}, [](double t) {
    return t < 0.5
               ? snareSound(t) +
                     0.3 * std::exp(-t / 0.8) *
                         (std::sin(2 * std::numbers::pi * 205 * t) + std::sin(2 * std::numbers::pi * 223 * t))
               : 0.3 * std::exp(-t / 0.8) *
                     (std::sin(2 * std::numbers::pi * 205 * t) + std::sin(2 * std::numbers::pi * 223 * t));
  });
  EXPECT_EQ(analyseStrokes(ringing, kRate).strokes.size(), 1u);
}

// Soft strokes on the ring of a hard one, their attack swelling over ten milliseconds: each rises
// only a little above the ring within a few milliseconds, but well above where the ring has decayed
// to by then.
TEST(StrokeAnalysis, SoftAttacksOnTheRingOfAHardStrokeAreFound) {
  std::vector<Played> played;
  double time = 0.3;
  for (int i = 0; i < 40; ++i) {
    bool soft = i % 2 == 1;
    played.push_back({time, soft ? -14.0 : -1.0});
    time += soft ? 0.45 : 0.15 + 0.023 * (i % 7); // the soft ones at no fixed delay
  }
  std::vector<float> samples(static_cast<std::size_t>((time + 1.0) * kRate), 0.0f);
  play(samples, played, malletSound);
  StrokeAnalysis analysis = analyseStrokes(samples, kRate);
  expectFound(analysis.strokes, played, 0.005); // a swelling attack is heard a little late
}

// A rattle that comes the same delay after every stroke is part of the drum's sound: no stroke, and
// not one to be unsure of either, so that a note on it counts as a false one. Ghost notes as faint,
// at no fixed delay, are strokes or left unsure.
TEST(StrokeAnalysis, ARattleAfterEveryStrokeIsNoStrokeButAGhostNoteIs) {
  std::vector<Played> played;
  double time = 0.3;
  for (int i = 0; i < 40; ++i) {
    played.push_back({time, -1.0 - 4.0 * (i % 3)});
    time += 0.35 + 0.031 * (i % 7);
  }
  std::vector<Played> ghosts;
  for (std::size_t i = 0; i < 8; ++i) {
    ghosts.push_back({played[4 * i + 1].seconds + 0.1 + 0.019 * static_cast<double>(i), -30.0});
  }
  std::vector<float> samples(static_cast<std::size_t>((time + 1.0) * kRate), 0.0f);
  play(samples, played, rattlingSound);
  play(samples, ghosts, snareSound); // too soft to set the rattle off
  StrokeAnalysis analysis = analyseStrokes(samples, kRate);
  for (const Played& stroke : played) {
    EXPECT_TRUE(anyNear(analysis.strokes, stroke.seconds, 0.003)) << stroke.seconds;
    double rattle = stroke.seconds + kRattleDelay;
    EXPECT_FALSE(anyNear(analysis.strokes, rattle, 0.01) || anyNear(analysis.unsure, rattle, 0.01)) << rattle;
  }
  for (const Played& ghost : ghosts) {
    EXPECT_TRUE(anyNear(analysis.strokes, ghost.seconds, 0.003) ||
                anyNear(analysis.unsure, ghost.seconds, 0.003))
        << ghost.seconds;
  }
  EXPECT_EQ(analysis.strokes.size() + analysis.unsure.size(), played.size() + ghosts.size());
}

TEST(StrokeAnalysis, AnotherDrumsQuieterBleedIsPutAside) {
  std::vector<Played> drum;
  std::vector<Played> bleed;
  for (int i = 0; i < 40; ++i) {
    drum.push_back({0.3 + 0.5 * i, -1.0 - 18.0 * (i % 4) / 3.0});
    bleed.push_back({0.55 + 0.5 * i, -14.0 - 4.0 * (i % 2)});
  }
  std::vector<float> samples(static_cast<std::size_t>(21 * kRate), 0.0f);
  play(samples, drum, snareSound);
  play(samples, bleed, thumpSound);
  StrokeAnalysis analysis = analyseStrokes(samples, kRate);
  expectFound(analysis.strokes, drum);
  EXPECT_GE(analysis.bleed.size(), 36u);
  EXPECT_LE(analysis.bleed.size() + analysis.unsure.size(), bleed.size());
}

TEST(StrokeAnalysis, GivenStrokesAreMeasuredTheSameWay) {
  std::vector<float> samples(static_cast<std::size_t>(2 * kRate), 0.0f);
  play(samples, {{0.5, -6.0}, {1.0, 0.0}}, snareSound);
  samples[static_cast<std::size_t>(1.001 * kRate)] = 1.0f; // full scale
  StrokeAnalysis analysis = measureStrokes(samples, kRate, {kRate / 2, kRate});
  ASSERT_EQ(analysis.strokes.size(), 2u);
  EXPECT_NEAR(20 * std::log10(analysis.strokes[0].peak), -6.0 + 20 * std::log10(0.75), 1.5);
  EXPECT_FALSE(analysis.strokes[0].clipped);
  EXPECT_TRUE(analysis.strokes[1].clipped);
}

} // namespace
