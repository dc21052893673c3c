// Our own small Win32 layer for builds without Windows: the windowing and GDI calls the editor
// makes, with the same names, types and meanings as the real ones, over in-memory 24-bit pixel
// buffers. Windows are objects with a class, a procedure, user data and a surface of their size;
// messages go straight to the procedure. A window made inside a host's X11 window (a parent that
// is no window of the layer's) is shown there, gets the display's mouse and paint messages, and
// its timers run by themselves, from the layer's display thread; the timers of every other window
// fire only when a test or tool says so (platform/win32/native_test_hooks.h). Every call holds the
// layer's one lock, so procedures never run on two threads at once.
//
// The plug-in module a host installs has the layer linked in, hidden. Programs that look at the
// editor without a display share it with the module they load as one shared library, as a host
// program and a module share the system's libraries on Windows, so that both see the same windows;
// only the calls below (and the test hooks) leave it.
#pragma once

#include <cstdint>

// Calling conventions only matter on 32-bit Windows.
#define WINAPI
#define CALLBACK

#define VORIX_WIN32_API __attribute__((visibility("default")))

// Handles are pointers to types the layer defines privately, so that handles of different kinds
// do not convert into one another; a GDI object handle, as on Windows, is untyped.
struct NativeWindow;
struct NativeDeviceContext;
struct NativeBitmap;
struct NativeBrush;
struct NativeIcon;
struct NativeInstance;
struct NativeMenu;

using HWND = NativeWindow*;
using HDC = NativeDeviceContext*;
using HBITMAP = NativeBitmap*;
using HBRUSH = NativeBrush*;
using HICON = NativeIcon*;
using HCURSOR = HICON;
using HINSTANCE = NativeInstance*;
using HMODULE = HINSTANCE;
using HMENU = NativeMenu*;
using HGDIOBJ = void*;

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = unsigned int;
using BOOL = int;
using ATOM = WORD;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using COLORREF = DWORD;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;

using WNDPROC = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void(CALLBACK*)(HWND, UINT, UINT_PTR, DWORD);

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

// What WM_NCCREATE and WM_CREATE carry in lParam.
struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

#define TRUE 1
#define FALSE 0

#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_PAINT 0x000F
#define WM_ERASEBKGND 0x0014
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_TIMER 0x0113
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205

#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L

#define GWLP_USERDATA (-21)
// Windows has the 32-bit name only where pointers are 32 bits wide; so do we, so that code using it
// fails here as it would in the 64-bit Windows build.
#if UINTPTR_MAX == 0xFFFFFFFFu
#define GWL_USERDATA (-21)
#endif

#define COLOR_BTNFACE 15

#define SRCCOPY static_cast<DWORD>(0x00CC0020)
#define BLACKNESS static_cast<DWORD>(0x00000042)
#define WHITENESS static_cast<DWORD>(0x00FF0062)
#define CLR_INVALID static_cast<COLORREF>(0xFFFFFFFF)

#define MAKEINTRESOURCEA(id) reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(id)))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define IS_INTRESOURCE(name) ((reinterpret_cast<std::uintptr_t>(name) >> 16) == 0)
#define IDC_ARROW MAKEINTRESOURCEA(32512)

#define RGB(r, g, b)                                                                                         \
  (static_cast<COLORREF>(static_cast<BYTE>(r)) | (static_cast<COLORREF>(static_cast<BYTE>(g)) << 8) |        \
   (static_cast<COLORREF>(static_cast<BYTE>(b)) << 16))
#define GetRValue(rgb) static_cast<BYTE>((rgb)&0xFF)
#define GetGValue(rgb) static_cast<BYTE>(((rgb) >> 8) & 0xFF)
#define GetBValue(rgb) static_cast<BYTE>(((rgb) >> 16) & 0xFF)

// Casts of C's kind, so that these take numbers and pointers alike, as on Windows.
#define LOWORD(value) ((WORD)(((std::uintptr_t)(value)) & 0xFFFF))
#define HIWORD(value) ((WORD)((((std::uintptr_t)(value)) >> 16) & 0xFFFF))
#define MAKELONG(low, high)                                                                                  \
  static_cast<LONG>(static_cast<DWORD>(LOWORD(low)) | (static_cast<DWORD>(LOWORD(high)) << 16))
#define MAKELPARAM(low, high) static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(low, high)))

// Windowing.
VORIX_WIN32_API ATOM RegisterClassA(const WNDCLASSA* windowClass);
VORIX_WIN32_API BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
VORIX_WIN32_API HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                                     int y, int width, int height, HWND parent, HMENU menu,
                                     HINSTANCE instance, LPVOID param);
VORIX_WIN32_API BOOL DestroyWindow(HWND window);
// Children of `parent` (top-level windows when it is null) in the order they were made, from the one
// after `childAfter` (or the first); null names match any.
VORIX_WIN32_API HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName);
VORIX_WIN32_API LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
VORIX_WIN32_API LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
VORIX_WIN32_API LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
VORIX_WIN32_API LONG_PTR GetWindowLongPtrA(HWND window, int index);
VORIX_WIN32_API UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC timerProc);
VORIX_WIN32_API BOOL KillTimer(HWND window, UINT_PTR id);
VORIX_WIN32_API HWND SetCapture(HWND window);
VORIX_WIN32_API BOOL ReleaseCapture();
VORIX_WIN32_API HWND GetCapture();
VORIX_WIN32_API HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR cursorName);
VORIX_WIN32_API HCURSOR SetCursor(HCURSOR cursor);
VORIX_WIN32_API HBRUSH GetSysColorBrush(int index);

// GDI.
VORIX_WIN32_API HDC GetDC(HWND window);
VORIX_WIN32_API int ReleaseDC(HWND window, HDC dc);
VORIX_WIN32_API HDC CreateCompatibleDC(HDC dc);
VORIX_WIN32_API BOOL DeleteDC(HDC dc);
VORIX_WIN32_API HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR bitmapName);
VORIX_WIN32_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
VORIX_WIN32_API BOOL DeleteObject(HGDIOBJ object);
VORIX_WIN32_API BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                            int sourceY, DWORD rop);
VORIX_WIN32_API COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
VORIX_WIN32_API COLORREF GetPixel(HDC dc, int x, int y);
