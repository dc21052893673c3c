// The plug-in's editor: the object the host asks for the editor's size and tells to open and close
// its window. It lives as long as the effect and holds the scope's display state meanwhile.
#pragma once

#include "editor/hit_maps.h"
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

  // Mouse input: hit maps (hit_maps.cpp), pointer, buttons and the timer's gestures
  // (mouse_input.cpp), gestures on the scope (scope_gestures.cpp). Coordinates are client pixels.
  void buildHitMaps();
  std::uint8_t controlAt(int x, int y) const;
  std::uint8_t pageItemAt(int page, int x, int y) const;
  void onMouseMove(int x, int y);
  void onLeftPress(int x, int y);
  void onRightPress(int x, int y);
  void onLeftRelease(int x, int y);
  void onRightRelease(int x, int y);
  void timerTick();
  void startScopeGesture(bool leftButton);
  void scopeGestureStep();

  std::int16_t mouseCellX = 0;
  std::int16_t mouseCellY = 0;
  std::int16_t mouseX = 0;
  std::int16_t mouseY = 0;
  std::uint8_t controlMap[kControlMapSize]{};
  std::uint8_t pageMaps[kPageMapsSize]{};
  std::uint8_t hitControl = 0;
  std::uint8_t hitPageItem = 0;

private:
  ERect rect{0, 0, kEditorHeight, kEditorWidth};
};
