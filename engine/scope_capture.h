// What the engine leaves for the editor's scope: one level and one envelope value per scope column,
// and the two flags through which the engine, the host side and the editor agree on redraws.
#pragma once

#include <cstdint>

constexpr int kCaptureColumns = 32769;
constexpr std::uint8_t kScopeModeScope = 0;
constexpr std::uint8_t kScopeModeTitle = 128;

enum ScopeRedraw : std::uint8_t {
  kRedrawNone = 0,
  kRedrawRequested = 1,
  kRedrawRebuilt = 2, // only inside one paint
};

struct ScopeCapture {
  std::uint8_t scopeMode = kScopeModeTitle;
  std::uint8_t scopeRedraw = kRedrawNone;
  float levelTrace[kCaptureColumns]{};
  float envelopeTrace[kCaptureColumns]{};
};
