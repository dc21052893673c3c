// The detector's state between samples: clock, levels, envelope, the pending note and the values the
// editor shows. The block routine that advances it comes with the hit detection.
#pragma once

#include <cstdint>

struct PolarityTracker {
  float trackerMax = 0.0f;
  float trackerPolarity = 0.0f;
  float trackerResult = 0.0f;
};

struct TriggerEngine {
  float previousLevel = 0.0f;
  float peakHold = 0.0f;
  float sampleClock = 31999.0f;
  float previousClock = 32002.0f;
  std::int32_t rising = 0;
  std::int32_t accumulate = 0;
  std::int32_t lastVelocity = 0;
  std::int32_t lastRawVelocity = 0;
  float triggerMargin = 1.0f;
  std::int32_t sampleIndex = 0;
  float lastPostPeakLevel = 0.0f;
  float triggerLevel = 0.0f;
  float clockIncrement = 1.0f;
  float rateRatio = 1.0f;
  std::int32_t noteSent = 1;
  float clockWrapValue = 0.0f;
  float envelopeBack2 = 0.0f;
  float envelopeBack1 = 0.0f;
  float envelope = 0.0f;
  PolarityTracker polarityTracker;
  float hitIndicators[4]{};
};
