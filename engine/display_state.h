// What the engine leaves for the editor: the scope's capture (one level and one envelope value per
// scope column, and the two flags through which the engine, the host side and the editor agree on
// redraws), and the values the panel shows. The engine owns it; the audio thread writes it while
// the window thread reads it, every value a shared word.
#pragma once

#include <cstdint>

#include "parameters/shared_word.h"

inline constexpr int kCaptureColumns = 32769;
inline constexpr int kHitIndicators = 4;

enum class ScopeMode : std::uint8_t {
  kScopeModeScope = 0,
  kScopeModeTitle = 128, // the title picture
};

enum class ScopeRedraw : std::uint8_t {
  kRedrawNone = 0,
  kRedrawRequested = 1,
  kRedrawRebuilt = 2, // only inside one paint
};

struct ScopeCapture {
  SharedWord<ScopeMode> scopeMode{ScopeMode::kScopeModeTitle};
  SharedWord<ScopeRedraw> scopeRedraw{ScopeRedraw::kRedrawNone};
  SharedWord<float> levelTrace[kCaptureColumns];
  SharedWord<float> envelopeTrace[kCaptureColumns];

  void requestRedraw() { scopeRedraw.set(ScopeRedraw::kRedrawRequested); }
};

struct DisplayState {
  ScopeCapture capture;
  SharedWord<float> triggerMargin{1.0f}; // as the last block left it
  SharedWord<std::int32_t> lastVelocity;
  SharedWord<std::int32_t> lastRawVelocity;
  SharedWord<float> hitIndicators[kHitIndicators]; // the lamps; the first shows the last stroke's polarity
  SharedWord<float> rateRatio{1.0f};               // host samples per clock unit
  SharedWord<float> sampleRate{44100.0f};          // the rate the engine runs at since the last resume
};
