// A stand-in for a plug-in module: it makes a child window of whatever parent its host hands it,
// through the Win32 layer it was linked with.
#include "platform/win32/native_windows.h"

extern "C" __attribute__((visibility("default"))) HWND openChildWindow(HWND parent) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.lpszClassName = "ModuleChild";
  RegisterClassA(&windowClass);
  return CreateWindowExA(0, "ModuleChild", "from the module", WS_CHILD | WS_VISIBLE, 0, 0, 16, 8, parent,
                         nullptr, nullptr, nullptr);
}
