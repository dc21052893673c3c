// The plug-in's editor: the object the host asks for the editor's size and tells to open and close
// its window. It lives as long as the effect and holds the scope's display state meanwhile.
#pragma once

#include "editor/hit_maps.h"
#include "engine/scope_capture.h"
#include "parameters/parameter_table.h"
#include "platform/vst2/audio_effect.h"
#include "platform/win32/windows_api.h"

#include <cstdint>

class TriggerEffect;

constexpr int kEditorWidth = 224;
constexpr int kEditorHeight = 192;
constexpr int kDigitTextSize = 2000;
constexpr int kReadoutTextSize = 20;
constexpr float kReadoutHidden = -1.0f;
constexpr float kReadoutShown = 1.0f;
// The effect's knobQuadrant when no knob drag has stepped since the last release.
constexpr std::int32_t kNoKnobQuadrant = 4;

class TriggerEditor : public AEffEditor {
public:
  explicit TriggerEditor(TriggerEffect* owner);
  // Releases what a window still open holds, so that its procedure no longer finds this editor.
  ~TriggerEditor() override;

  bool getRect(ERect** rect) override;
  bool open(void* parentWindow) override;
  void close() override;
  void idle() override {}
  void update() override {}

  // Start values, title picture, no readout, no gesture: the state at the end of construction.
  void resetDefaults();

  // What the window procedure calls, one member per message it handles. The timer's tick applies
  // the gesture in progress and repaints.
  void timerTick();
  void onMouseMove(int x, int y);
  void onLeftPress(int x, int y);
  void onRightPress(int x, int y);
  void onLeftRelease(int x, int y);
  void onRightRelease(int x, int y);

  // Mouse input: the hit maps (hit_maps.cpp), the pointer and the gestures in progress
  // (mouse_input.cpp, scope_gestures.cpp). Coordinates are client pixels, signed.
  void buildHitMaps();
  std::uint8_t controlAt(int x, int y) const;
  std::uint8_t pageItemAt(int page, int x, int y) const;
  void startScopeGesture(bool leftButton);
  void scopeGestureStep();

  // Draws the controls (full: the background first) and, when a redraw is pending, the scope.
  void paintEditor(int full);
  // One digit field (kKindDigits, `cells` characters wide) or one knob (kKindKnob) at (x, y).
  void drawControl(HDC target, int x, int y, int parameter, ParameterKind kind, int cells);
  // Rebuilds the scope picture on the sprite sheet's work area.
  void drawScope();
  // Puts the value of `parameter` into readoutText, in that parameter's format, and shows it.
  void showReadout(int parameter, float value);

  TriggerEffect* owner;
  HWND childWindow = nullptr;
  std::int16_t mouseCellX = 0;
  std::int16_t mouseCellY = 0;
  std::int16_t mouseX = 0;
  std::int16_t mouseY = 0;
  std::uint8_t controlMap[kControlMapSize]{};
  std::uint8_t pageMaps[kPageMapsSize]{};
  std::uint8_t hitControl = 0;
  std::uint8_t hitPageItem = 0;
  UINT_PTR timerId = 0;
  HGDIOBJ oldSpriteBitmap = nullptr;
  HGDIOBJ oldBackgroundBitmap = nullptr;
  HBITMAP spriteBitmap = nullptr;
  HBITMAP backgroundBitmap = nullptr;
  HDC windowDC = nullptr;
  HDC spriteDC = nullptr;
  HDC backgroundDC = nullptr;
  std::int8_t gesture = 0;
  char digitText[kDigitTextSize]{};
  char readoutText[kReadoutTextSize]{};
  ScopeCapture capture;
  float readoutState = kReadoutHidden;
  std::int32_t windowOpen = 0;
  std::int32_t resourcesHeld = 0;

private:
  void releaseWindowResources();
  void drawDigitField(HDC target, int x, int y, int parameter, int cells);
  void drawKnob(HDC target, int x, int y, int parameter);
  void paintScopeArea(HDC target);
  void drawCurveView();
  void drawTraceView();
  void drawReadoutGlyphs();
  void drawTraceOverlays();
  void drawVelocityBar();
  void drawLamps();

  ERect rect{0, 0, kEditorHeight, kEditorWidth};
};
