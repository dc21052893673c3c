// What the tests look at inside an editor beyond what its callers need: the hit maps, the window
// resources and the gesture state, read and set directly to build the cases a mouse cannot reach.
#pragma once

#include "editor/trigger_editor.h"

struct EditorInternals {
  static std::uint8_t* controlMap(TriggerEditor& editor) { return editor.controlMap; }
  static std::uint8_t* pageMaps(TriggerEditor& editor) { return editor.pageMaps; }
  static void buildHitMaps(TriggerEditor& editor) { editor.buildHitMaps(); }
  static void setGesture(TriggerEditor& editor, std::int8_t code) { editor.gestureCode = code; }
  static KnobQuadrant knobQuadrant(const TriggerEditor& editor) { return editor.knobQuadrant; }
  static void setKnobQuadrant(TriggerEditor& editor, KnobQuadrant quadrant) {
    editor.knobQuadrant = quadrant;
  }
  static const EditRepeat& repeat(const TriggerEditor& editor) { return editor.repeat; }
  static void setWindowOpen(TriggerEditor& editor, bool open) { editor.windowOpen = open; }
  static bool resourcesHeld(const TriggerEditor& editor) { return editor.resourcesHeld; }
  static HBITMAP spriteBitmap(const TriggerEditor& editor) { return editor.spriteBitmap; }
  static HBITMAP backgroundBitmap(const TriggerEditor& editor) { return editor.backgroundBitmap; }
  static HDC spriteDC(const TriggerEditor& editor) { return editor.spriteDC; }
  static HDC backgroundDC(const TriggerEditor& editor) { return editor.backgroundDC; }
  static void hideReadout(TriggerEditor& editor) { editor.readoutVisible = false; }
  static const char* digitText(const TriggerEditor& editor) { return editor.digitText; }
};
