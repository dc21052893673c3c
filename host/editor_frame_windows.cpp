// The editor's frame on Windows: a borderless top-level window, the message loop that the timer's
// messages come through, and a read-back of the editor window's pixels through a DIB section.
#include "host/editor_frame.h"

#include <windows.h>

#include <cstring>

namespace {

constexpr char kFrameClass[] = "VorixHostFrame";
constexpr char kEditorClass[] = "Vorixclass";
// Far more than a tick takes; only reached when the editor's timer does not run at all.
constexpr DWORD kTickTimeout = 2000;

HWND asWindow(void* window) {
  return static_cast<HWND>(window);
}

void registerFrameClass() {
  WNDCLASSA frameClass{};
  frameClass.lpfnWndProc = DefWindowProcA;
  frameClass.hInstance = GetModuleHandleA(nullptr);
  frameClass.lpszClassName = kFrameClass;
  RegisterClassA(&frameClass); // fails harmlessly for every frame after the first
}

// Delivers messages until one WM_TIMER of `window` has gone through, or the time is up.
bool deliverOneTick(HWND window) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < kTickTimeout) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageA(&message);
      if (message.message == WM_TIMER && message.hwnd == window) {
        return true;
      }
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kTickTimeout, QS_ALLINPUT);
  }
  return false;
}

} // namespace

EditorFrame::EditorFrame(int width, int height) {
  registerFrameClass();
  frame = CreateWindowExA(0, kFrameClass, "Vorix host", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                          nullptr, GetModuleHandleA(nullptr), nullptr);
}

EditorFrame::~EditorFrame() {
  DestroyWindow(asWindow(frame));
}

void* EditorFrame::editorWindow() const {
  return FindWindowExA(asWindow(frame), nullptr, kEditorClass, nullptr);
}

void EditorFrame::deliverFirstPaint() {
  UpdateWindow(asWindow(editorWindow()));
}

void EditorFrame::runTicks(int ticks) {
  HWND editor = asWindow(editorWindow());
  for (int i = 0; i < ticks && editor != nullptr; ++i) {
    deliverOneTick(editor);
  }
}

// The system's own pointer goes there too, so that a mouse move the system makes up (when windows
// come and go) finds the pointer where the scene put it.
void EditorFrame::sendMouse(unsigned message, int x, int y) {
  HWND editor = asWindow(editorWindow());
  POINT screen{x, y};
  ClientToScreen(editor, &screen);
  SetCursorPos(screen.x, screen.y);
  SendMessageA(editor, message, 0, MAKELPARAM(x, y));
}

EditorPicture EditorFrame::editorPicture() const {
  EditorPicture picture;
  HWND editor = asWindow(editorWindow());
  RECT client{};
  if (editor == nullptr || !GetClientRect(editor, &client)) {
    return picture;
  }
  picture.width = client.right;
  picture.height = client.bottom;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height; // rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  HDC windowDC = GetDC(editor);
  HDC memoryDC = CreateCompatibleDC(windowDC);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(memoryDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memoryDC, section);
  BitBlt(memoryDC, 0, 0, picture.width, picture.height, windowDC, 0, 0, SRCCOPY);
  GdiFlush();
  const int stride = (picture.width * 3 + 3) & ~3;
  picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
  for (int y = 0; y < picture.height; ++y) {
    const auto* row = static_cast<const unsigned char*>(bits) + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < picture.width; ++x) {
      std::uint8_t* pixel = &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
      pixel[0] = row[x * 3 + 2];
      pixel[1] = row[x * 3 + 1];
      pixel[2] = row[x * 3];
    }
  }
  SelectObject(memoryDC, old);
  DeleteObject(section);
  DeleteDC(memoryDC);
  ReleaseDC(editor, windowDC);
  return picture;
}
