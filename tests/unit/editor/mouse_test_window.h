// The open editor driven as a system drives it: mouse messages sent to its window procedure, with
// the pointer in the signed halves of lParam, and its timer fired tick by tick.
#pragma once

#include "open_editor.h"

#include <memory>

struct ScreenPoint {
  int x;
  int y;
};

// Sends the mouse messages and timer ticks of one editor window.
class MouseDriver {
public:
  explicit MouseDriver(TriggerEditor& editor) : driven(editor) {}

  LRESULT send(UINT message, int x, int y) const {
    return SendMessageA(driven.window(), message, 0, MAKELPARAM(x, y));
  }
  void move(int x, int y) const { send(WM_MOUSEMOVE, x, y); }
  void leftPress(int x, int y) const { send(WM_LBUTTONDOWN, x, y); }
  void leftRelease(int x, int y) const { send(WM_LBUTTONUP, x, y); }
  void rightPress(int x, int y) const { send(WM_RBUTTONDOWN, x, y); }
  void rightRelease(int x, int y) const { send(WM_RBUTTONUP, x, y); }
  void leftClick(int x, int y) const {
    leftPress(x, y);
    leftRelease(x, y);
  }
  void tick(int ticks = 1) const {
    for (int i = 0; i < ticks; ++i) {
      nativeFireTimers(driven.window());
    }
  }
  // The pointer comes in over the bare panel and clicks: the title picture goes, and the tick shows
  // the scope (the move asked for its redraw).
  void dismissTitle() const {
    move(2, 2);
    leftClick(2, 2);
    tick();
  }
  NativeImage picture() const { return nativeWindowImage(driven.window()); }

private:
  TriggerEditor& driven;
};

// As a host sets it: a plain value, normalised by the parameter's maximum.
inline void hostSets(TriggerEffect& effect, int index, float plain) {
  effect.setParameter(index, plain / effect.parameters().maximum(index));
}

class MouseTest : public OpenEditor, public MouseDriver {
protected:
  MouseTest() : MouseDriver(*effect->triggerEditor()) {}
  // The new window's first paint, as a system delivers it after creating the window.
  void SetUp() override {
    OpenEditor::SetUp();
    send(WM_PAINT, 0, 0);
  }

  // What the current program holds for the host, normalised.
  float programSlot(int index) const { return effect->program(effect->getProgram()).value(index); }
  void hostSets(int index, float plain) { ::hostSets(*effect, index, plain); }
};

struct OwnedEffect {
  std::unique_ptr<TriggerEffect> effect = std::make_unique<TriggerEffect>(silentHost);
};

// A second effect with its editor open beside the test's own, to compare pictures with.
class ReferenceEditor : public OwnedEffect, public MouseDriver {
public:
  ReferenceEditor() : MouseDriver(*effect->triggerEditor()) {
    effect->triggerEditor()->open(parent);
    SendMessageA(effect->triggerEditor()->window(), WM_PAINT, 0, 0);
  }
  ~ReferenceEditor() {
    effect->triggerEditor()->close();
    DestroyWindow(parent);
  }
  ReferenceEditor(const ReferenceEditor&) = delete;
  ReferenceEditor& operator=(const ReferenceEditor&) = delete;

  void hostSets(int index, float plain) { ::hostSets(*effect, index, plain); }

private:
  HWND parent = nativeCreateParentWindow(kEditorWidth, kEditorHeight);
};
