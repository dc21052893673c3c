// The plug-in's editor: the object the host asks for the editor's size and tells to open and close
// its window. It lives as long as the effect and holds the scope's display state meanwhile.
#pragma once

#include "engine/scope_capture.h"
#include "platform/vst2/audio_effect.h"

#include <cstdint>

class TriggerEffect;

constexpr int kEditorWidth = 224;
constexpr int kEditorHeight = 192;

class TriggerEditor : public AEffEditor {
public:
  explicit TriggerEditor(TriggerEffect* owner);

  bool getRect(ERect** rect) override;
  void idle() override {}
  void update() override {}

  // Start values, title picture, no readout, no gesture: the state at the end of construction.
  void resetDefaults();

  TriggerEffect* owner;
  std::int8_t gesture = 0;
  float readoutState = -1.0f;
  std::int32_t windowOpen = 0;
  std::int32_t resourcesHeld = 0;
  ScopeCapture capture;

private:
  ERect rect{0, 0, kEditorHeight, kEditorWidth};
};
