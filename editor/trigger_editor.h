// The plug-in's editor: the object the host asks for the editor's size and tells to open and close
// its window, and whose window procedure turns mouse messages and timer ticks into edits and
// pictures. It lives as long as the effect. It knows the effect only as an EditedEffect: the
// parameters, the one edit operation and the engine's display state.
#pragma once

#include "editor/edited_effect.h"
#include "editor/hit_maps.h"
#include "parameters/edit_mode.h"
#include "parameters/parameter_table.h"
#include "platform/vst2/audio_effect.h"
#include "platform/win32/windows_api.h"

#include <cstdint>

constexpr int kEditorWidth = 224;
constexpr int kEditorHeight = 192;
constexpr int kDigitTextSize = 2000;
constexpr int kReadoutTextSize = 20;
// Where a knob drag's pointer last was around the knob's centre, counted clockwise from the bottom
// on the left; none when no knob drag has stepped since the last release.
enum class KnobQuadrant : std::int32_t { kLeftBelow, kLeftAbove, kRightAbove, kRightBelow, kNone };

class TriggerEditor : public AEffEditor {
public:
  // The module instance holds the bitmaps and owns the window class.
  TriggerEditor(AudioEffect& owningEffect, EditedEffect& editedEffect, void* moduleInstance);
  // Releases what a window still open holds, so that its procedure no longer finds this editor.
  ~TriggerEditor() override;

  bool getRect(ERect** rect) override;
  // Opening and closing hold the window thread's lock, so that they never run beside one of the
  // window's messages (platform/win32/window_thread.h).
  bool open(void* parentWindow) override;
  void close() override;
  void idle() override {}

  // No readout, no gesture, the title picture and empty traces: the state at the end of construction.
  void resetDefaults();

  // What the window procedure calls, one member per message it handles (window thread only). The
  // timer's tick applies the gesture in progress and repaints. Coordinates are client pixels, signed.
  void timerTick();
  void onMouseMove(int x, int y);
  void onLeftPress(int x, int y);
  void onRightPress(int x, int y);
  void onLeftRelease(int x, int y);
  void onRightRelease(int x, int y);
  // Draws the controls (full: the background first) and, when a redraw is pending, the scope.
  void paintEditor(bool full);

  // Puts the value of `parameter` into the readout, in that parameter's format, and shows it.
  void showReadout(int parameter, float value);

  HWND window() const { return childWindow; }
  UINT_PTR timer() const { return timerId; }
  bool isOpen() const { return windowOpen; }
  std::int8_t gesture() const { return gestureCode; }
  const char* readout() const { return readoutText; }
  bool readoutShown() const { return readoutVisible; }
  // What lies under a pointer (hit_maps.cpp): the control, and the scope button of a page.
  std::uint8_t controlAt(int x, int y) const;
  std::uint8_t pageItemAt(int page, int x, int y) const;

private:
  friend struct EditorInternals; // the unit tests' look inside

  void releaseWindowResources();
  void buildHitMaps();

  // Mouse input (mouse_input.cpp, scope_gestures.cpp).
  void recordPointer(int x, int y);
  bool beginPress(int x, int y);
  void endGesture(int x, int y);
  bool applyGesture();
  void leftHoldStep(int control);
  void rightHoldStep(int control);
  void edit(int index, float amount, EditMode mode);
  void startScopeGesture(bool leftButton);
  void scopeGestureStep();
  float scopeColumn() const;
  float clampedColumn() const;
  void filterMarkerStep();
  void zoomStep(float direction);
  void scopeMarkerStep();

  // Drawing (editor/draw).
  void drawControl(HDC target, int x, int y, int parameter, ParameterKind kind, int cells);
  void drawDigitField(HDC target, int x, int y, int parameter, int cells);
  void drawKnob(HDC target, int x, int y, int parameter);
  void paintScopeArea(HDC target);
  void drawScope();
  void drawCurveView();
  void drawTraceView();
  void drawReadoutGlyphs();
  void drawTraceOverlays();
  void drawVelocityBar();
  void drawLamps();

  EditedEffect& edited;
  HINSTANCE instance;
  ERect rect{0, 0, kEditorHeight, kEditorWidth};

  // The pointer as the last mouse message left it, and what it was over.
  std::int16_t mouseCellX = 0;
  std::int16_t mouseCellY = 0;
  std::int16_t mouseX = 0;
  std::int16_t mouseY = 0;
  std::uint8_t controlMap[kControlMapSize]{};
  std::uint8_t pageMaps[kPageMapsSize]{};
  std::uint8_t hitControl = 0;
  std::uint8_t hitPageItem = 0;

  // The gesture in progress (editor/gesture_codes.h), its repeats and the knob drag's quadrant.
  std::int8_t gestureCode = 0;
  EditRepeat repeat;
  KnobQuadrant knobQuadrant = KnobQuadrant::kNone;

  // What open makes and close releases.
  HWND childWindow = nullptr;
  UINT_PTR timerId = 0;
  HGDIOBJ oldSpriteBitmap = nullptr;
  HGDIOBJ oldBackgroundBitmap = nullptr;
  HBITMAP spriteBitmap = nullptr;
  HBITMAP backgroundBitmap = nullptr;
  HDC windowDC = nullptr;
  HDC spriteDC = nullptr;
  HDC backgroundDC = nullptr;
  bool windowOpen = false;
  bool resourcesHeld = false;

  char digitText[kDigitTextSize]{};
  char readoutText[kReadoutTextSize]{};
  bool readoutVisible = false;
};
