// The mouse gestures a scene plays, the same on every platform.
#include "host/editor_frame.h"

#include "platform/win32/windows_api.h"

void EditorFrame::mouseMove(int x, int y) {
  sendMouse(WM_MOUSEMOVE, x, y);
}
void EditorFrame::leftPress(int x, int y) {
  sendMouse(WM_LBUTTONDOWN, x, y);
}
void EditorFrame::leftRelease(int x, int y) {
  sendMouse(WM_LBUTTONUP, x, y);
}
void EditorFrame::rightPress(int x, int y) {
  sendMouse(WM_RBUTTONDOWN, x, y);
}
void EditorFrame::rightRelease(int x, int y) {
  sendMouse(WM_RBUTTONUP, x, y);
}
