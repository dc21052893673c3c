// Inside the native Win32 layer: the objects behind its handles and the one registry that knows
// which handles are alive. A handle is the object's address; every call checks it against the
// registry first, so a stale or foreign handle fails the call as it would on Windows instead of
// reaching freed memory.
#pragma once

#include "platform/win32/native_windows.h"
#include "platform/win32/pixel_surface.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

struct WindowClass {
  WNDCLASSA fields;
  std::string name;
  ATOM atom;
};

struct WindowTimer {
  UINT_PTR id;
  UINT period;
  // When it next comes due by itself: only for windows inside a host's window (host_display.h);
  // the others' timers fire when a test or tool says so.
  std::chrono::steady_clock::time_point due;
};

struct NativeWindow {
  const WindowClass* windowClass;
  WNDPROC procedure;
  HWND parent;
  std::string title;
  DWORD style;
  DWORD exStyle;
  int x;
  int y;
  HMENU menu;
  HINSTANCE instance;
  LONG_PTR userData = 0;
  PixelSurface surface;
  std::vector<WindowTimer> timers;
  // Set from the start of DestroyWindow on: messages still arrive, a second destroy does not.
  bool destroying = false;
};

struct NativeBitmap {
  PixelSurface surface;
  // A bitmap can be selected into one memory device context at a time.
  HDC selectedInto = nullptr;
};

// A window device context draws on its window (nothing once the window is gone); a memory device
// context draws on the bitmap selected into it.
struct NativeDeviceContext {
  HWND window = nullptr;
  HBITMAP bitmap = nullptr;
  bool memory = false;
};

struct NativeBrush {};

struct NativeIcon {};

// Owns the live objects of one kind; the addresses are the handles.
template <typename Object> class ObjectRegistry {
public:
  Object* add(std::unique_ptr<Object> object) {
    objects.push_back(std::move(object));
    return objects.back().get();
  }
  bool contains(const Object* object) const { return object != nullptr && find(object) != objects.end(); }
  void remove(const Object* object) {
    auto found = find(object);
    if (found != objects.end()) {
      objects.erase(found);
    }
  }
  int count() const { return static_cast<int>(objects.size()); }
  // A copy of the handles, for walks during which objects may come and go.
  std::vector<Object*> handles() const {
    std::vector<Object*> all;
    for (const auto& object : objects) {
      all.push_back(object.get());
    }
    return all;
  }

private:
  auto find(const Object* object) const {
    return std::find_if(objects.begin(), objects.end(),
                        [object](const auto& held) { return held.get() == object; });
  }
  std::vector<std::unique_ptr<Object>> objects;
};

struct NativeState {
  ObjectRegistry<WindowClass> classes;
  ObjectRegistry<NativeWindow> windows;
  ObjectRegistry<NativeDeviceContext> deviceContexts;
  ObjectRegistry<NativeBitmap> bitmaps;
  ATOM lastAtom = 0;
  HWND capture = nullptr;
  HCURSOR cursor = nullptr;
};

NativeState& nativeState();

// The live window of a handle, or null.
NativeWindow* liveWindow(HWND window);

// The class registered under that name (in any case) for that instance, or null.
WindowClass* findClass(LPCSTR name, HINSTANCE instance);

// The window's timer of that identifier, or null.
WindowTimer* findTimer(NativeWindow& window, UINT_PTR id);

// Takes a window and its children away: WM_DESTROY, the children, WM_NCDESTROY, then its timers,
// its capture and its device contexts' hold on it.
void destroyWindowTree(HWND window);

// Whether a GDI object is a system brush, which deleting leaves alone.
bool isSystemBrush(HGDIOBJ object);

// The surface a device context draws on, or null when it has none (a released context, a window
// that is gone).
PixelSurface* surfaceOf(HDC dc);
