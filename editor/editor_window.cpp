#include "editor/editor_window.h"

#include "editor/draw/artwork_regions.h"
#include "editor/gesture_codes.h"
#include "editor/trigger_editor.h"
#include "platform/win32/window_thread.h"

#include <cstdint>

namespace {

int windowCount = 0;

void registerEditorClass(HINSTANCE instance) {
  WNDCLASSA windowClass{};
  windowClass.style = 0; // no CS_DBLCLKS: a quick second click is a second press
  windowClass.lpfnWndProc = editorWindowProc;
  windowClass.hInstance = instance;
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = kEditorClassName;
  RegisterClassA(&windowClass);
}

TriggerEditor* editorOf(HWND window) {
  return reinterpret_cast<TriggerEditor*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

void attachEditor(HWND window, TriggerEditor* editor) {
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(editor));
}

// One editor window fewer; the class goes with the last.
void leaveEditorClass(HINSTANCE instance) {
  if (--windowCount == 0) {
    UnregisterClassA(kEditorClassName, instance);
  }
}

HBITMAP loadArtwork(HINSTANCE instance, int resourceId) {
  return LoadBitmapA(instance, MAKEINTRESOURCEA(resourceId));
}

} // namespace

int openEditorWindows() {
  return windowCount;
}

PointerPosition pointerPosition(LPARAM lParam) {
  const auto bits = static_cast<std::uint32_t>(lParam);
  return {static_cast<std::int16_t>(bits & 0xFFFF), static_cast<std::int16_t>(bits >> 16)};
}

LRESULT CALLBACK editorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TriggerEditor* editor = editorOf(window);
  if (editor == nullptr) {
    return DefWindowProcA(window, message, wParam, lParam);
  }
  const PointerPosition pointer = pointerPosition(lParam);
  switch (message) {
  case WM_PAINT:
    editor->paintEditor(true);
    break;
  case WM_ERASEBKGND:
    editor->paintEditor(true);
    return 1;
  case WM_TIMER:
    if (wParam == editor->timer()) {
      editor->timerTick();
    }
    break;
  case WM_MOUSEMOVE:
    editor->onMouseMove(pointer.x, pointer.y);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW)); // the class has no cursor of its own
    break;
  case WM_LBUTTONDOWN:
    editor->onLeftPress(pointer.x, pointer.y);
    SetCapture(window);
    break;
  case WM_LBUTTONUP:
    editor->onLeftRelease(pointer.x, pointer.y);
    ReleaseCapture();
    break;
  case WM_RBUTTONDOWN:
    editor->onRightPress(pointer.x, pointer.y);
    SetCapture(window);
    break;
  case WM_RBUTTONUP:
    editor->onRightRelease(pointer.x, pointer.y);
    ReleaseCapture();
    break;
  default:
    break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Without its window (no display, a parent that is no window) the editor tells the host so. The
// rest is not checked: whatever cannot be made stays null, and painting through a null handle draws
// nothing. A host that opens again without closing gets the earlier window replaced, not leaked.
bool TriggerEditor::open(void* parentWindow) {
  const WindowThreadLock lock;
  releaseWindowResources();
  systemWindow = parentWindow;
  if (++windowCount == 1) {
    registerEditorClass(instance);
  }
  HWND window =
      CreateWindowExA(0, kEditorClassName, kEditorWindowTitle, WS_CHILD | WS_VISIBLE, 0, 0, kEditorWidth,
                      kEditorHeight, static_cast<HWND>(systemWindow), nullptr, instance, nullptr);
  if (window == nullptr) {
    leaveEditorClass(instance);
    return false;
  }
  attachEditor(window, this);
  childWindow = window;
  windowDC = GetDC(childWindow);
  spriteDC = CreateCompatibleDC(windowDC);
  backgroundDC = CreateCompatibleDC(windowDC);
  spriteBitmap = loadArtwork(instance, kSpriteSheetResourceId);
  backgroundBitmap = loadArtwork(instance, kBackgroundResourceId);
  buildHitMaps();
  timerId = SetTimer(childWindow, kEditorTimerRequest, kEditorTimerPeriod, nullptr);
  oldSpriteBitmap = SelectObject(spriteDC, spriteBitmap);
  oldBackgroundBitmap = SelectObject(backgroundDC, backgroundBitmap);
  windowOpen = true;
  resourcesHeld = true;
  return true;
}

// A gesture still running (a button held while the host closes the editor) ends here, so that it
// does not go on by itself after the next open.
void TriggerEditor::close() {
  const WindowThreadLock lock;
  windowOpen = false;
  gestureCode = kGestureNone;
  knobQuadrant = KnobQuadrant::kNone;
  releaseWindowResources();
}

// Only what open made, and only once. The child window goes too: left to the host it would outlive
// the class (which cannot be unregistered while it exists) and perhaps the module its procedure
// lies in.
void TriggerEditor::releaseWindowResources() {
  if (!resourcesHeld) {
    return;
  }
  resourcesHeld = false;
  // A host may have destroyed its window, and ours with it, before closing; the handle may even
  // stand for a new window by now. Only a window that still leads here is ours to stop and destroy.
  const bool windowStillOurs = editorOf(childWindow) == this;
  SelectObject(backgroundDC, oldBackgroundBitmap);
  SelectObject(spriteDC, oldSpriteBitmap);
  ReleaseDC(childWindow, windowDC);
  DeleteDC(backgroundDC);
  DeleteDC(spriteDC);
  DeleteObject(spriteBitmap);
  DeleteObject(backgroundBitmap);
  if (windowStillOurs) {
    KillTimer(childWindow, timerId);
    attachEditor(childWindow, nullptr);
    DestroyWindow(childWindow);
  }
  childWindow = nullptr;
  leaveEditorClass(instance);
}
