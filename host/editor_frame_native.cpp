// The editor's frame on the native Win32 layer: its parent window, timers fired on request, and the
// window's pixels read back through the layer's own hooks.
#include "host/editor_frame.h"

#include "platform/win32/native_test_hooks.h"

namespace {

constexpr char kEditorClass[] = "Vorixclass";

HWND asWindow(void* window) {
  return static_cast<HWND>(window);
}

} // namespace

EditorFrame::EditorFrame(int width, int height) : frame(nativeCreateParentWindow(width, height)) {}

EditorFrame::~EditorFrame() {
  DestroyWindow(asWindow(frame));
}

void* EditorFrame::editorWindow() const {
  return FindWindowExA(asWindow(frame), nullptr, kEditorClass, nullptr);
}

// The layer's default handling does not erase, so the erase message follows the paint here.
void EditorFrame::deliverFirstPaint() {
  SendMessageA(asWindow(editorWindow()), WM_PAINT, 0, 0);
  SendMessageA(asWindow(editorWindow()), WM_ERASEBKGND, 0, 0);
}

void EditorFrame::runTicks(int ticks) {
  for (int i = 0; i < ticks; ++i) {
    nativeFireTimers(asWindow(editorWindow()));
  }
}

void EditorFrame::sendMouse(unsigned message, int x, int y) {
  SendMessageA(asWindow(editorWindow()), message, 0, MAKELPARAM(x, y));
}

EditorPicture EditorFrame::editorPicture() const {
  NativeImage image = nativeWindowImage(asWindow(editorWindow()));
  return {image.width, image.height, std::move(image.rgb)};
}
