// What tests and tools may ask of the native Win32 layer beyond the Win32 calls themselves: a window
// to host the editor, what a window shows, the passing of time for its timers, and counts of the
// live objects. Only in builds without Windows.
#pragma once

#include "platform/win32/native_windows.h"

#include <cstdint>
#include <string>
#include <vector>

// A top-level window of the given size whose messages all get default handling: the parent that a
// host hands to an editor. It goes, with its children, through DestroyWindow.
VORIX_WIN32_API HWND nativeCreateParentWindow(int width, int height);

struct NativeWindowInfo {
  bool alive = false;
  HWND parent = nullptr;
  std::string className;
  std::string title;
  DWORD style = 0;
  DWORD exStyle = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  HMENU menu = nullptr;
  HINSTANCE instance = nullptr;
};

// How a window was made; `alive` is false for a handle that is not a live window.
VORIX_WIN32_API NativeWindowInfo nativeWindowInfo(HWND window);

// The registered class of that name and instance, as it was registered (the name is the layer's own
// copy); FALSE when there is none.
VORIX_WIN32_API BOOL nativeFindClass(HINSTANCE instance, LPCSTR className, WNDCLASSA* windowClass);

// One pixel of what a window shows, as RGB() makes it; CLR_INVALID outside the window.
VORIX_WIN32_API COLORREF nativeWindowPixel(HWND window, int x, int y);

struct NativeImage {
  int width = 0;
  int height = 0;
  // Rows from the top, each pixel red, green, blue.
  std::vector<std::uint8_t> rgb;
};

// Everything a window shows; empty for a handle that is not a live window.
VORIX_WIN32_API NativeImage nativeWindowImage(HWND window);

// Lets every timer of the window come due once: WM_TIMER with the timer's identifier in wParam,
// in the order the timers were set. Returns how many were delivered.
VORIX_WIN32_API int nativeFireTimers(HWND window);

// The period a timer of the window was set with, in milliseconds; 0 when it has no such timer.
VORIX_WIN32_API UINT nativeTimerPeriod(HWND window, UINT_PTR id);

// The cursor last set with SetCursor.
VORIX_WIN32_API HCURSOR nativeCurrentCursor();

// The size of a bitmap; 0 x 0 for a handle that is not a bitmap.
struct NativeSize {
  int width = 0;
  int height = 0;
};
VORIX_WIN32_API NativeSize nativeBitmapSize(HBITMAP bitmap);

// The objects alive right now, for checking that what was made is released exactly once. System
// objects (the stock bitmap, system brushes, the standard cursor) are not counted.
struct NativeObjectCounts {
  int windows = 0;
  int classes = 0;
  int deviceContexts = 0;
  int bitmaps = 0;
  int timers = 0;

  friend bool operator==(const NativeObjectCounts&, const NativeObjectCounts&) = default;
};
VORIX_WIN32_API NativeObjectCounts nativeObjectCounts();
