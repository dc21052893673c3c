/*
 * Reads and drives the layer's registry directly, holding the layer's lock throughout each call.
 * Window and bitmap handles are looked up before they are followed, so a dead one gives an empty,
 * zero or CLR_INVALID answer. Timers are fired through SendMessageA and so reach the window's own
 * procedure, which may change the very state being walked.
 */
#include "platform/win32/native_test_hooks.h"

#include "platform/win32/layer_lock.h"
#include "platform/win32/native_objects.h"

HWND nativeCreateParentWindow(int width, int height) {
  const LayerLock lock;
  auto window = std::make_unique<NativeWindow>();
  // This window has no class, so code that reads windowClass must allow for null, as
  // nativeWindowInfo and FindWindowExA do.
  window->windowClass = nullptr;
  window->procedure = DefWindowProcA;
  window->parent = nullptr;
  window->style = WS_VISIBLE;
  window->exStyle = 0;
  window->x = 0;
  window->y = 0;
  window->menu = nullptr;
  window->instance = nullptr;
  // Negative extents become 0: a request for -5 x 20 gives a 0 x 20 surface.
  window->surface = PixelSurface(std::max(width, 0), std::max(height, 0));
  return nativeState().windows.add(std::move(window));
}

NativeWindowInfo nativeWindowInfo(HWND window) {
  const LayerLock lock;
  if (liveWindow(window) == nullptr) {
    return {};
  }
  return {true,
          window->parent,
          window->windowClass != nullptr ? window->windowClass->name : "",
          window->title,
          window->style,
          window->exStyle,
          window->x,
          window->y,
          window->surface.width,
          window->surface.height,
          window->menu,
          window->instance};
}

BOOL nativeFindClass(HINSTANCE instance, LPCSTR className, WNDCLASSA* windowClass) {
  const LayerLock lock;
  // The fields copied out below still point to the registered class's name, so that pointer lasts
  // only until UnregisterClassA removes the class.
  const WindowClass* registered = findClass(className, instance);
  if (registered == nullptr) {
    return FALSE;
  }
  *windowClass = registered->fields;
  return TRUE;
}

COLORREF nativeWindowPixel(HWND window, int x, int y) {
  const LayerLock lock;
  if (liveWindow(window) == nullptr || !window->surface.contains(x, y)) {
    return CLR_INVALID;
  }
  const std::uint8_t* pixel = window->surface.at(x, y);
  return RGB(pixel[0], pixel[1], pixel[2]);
}

NativeImage nativeWindowImage(HWND window) {
  const LayerLock lock;
  if (liveWindow(window) == nullptr) {
    return {};
  }
  return {window->surface.width, window->surface.height, window->surface.rgb};
}

// The procedure may kill timers or destroy the window on the way; each delivery checks again.
int nativeFireTimers(HWND window) {
  const LayerLock lock;
  if (liveWindow(window) == nullptr) {
    return 0;
  }
  // The identifiers are copied first because a procedure that sets or kills timers changes
  // window->timers during the walk.
  std::vector<UINT_PTR> due;
  for (const WindowTimer& timer : window->timers) {
    due.push_back(timer.id);
  }
  int delivered = 0;
  for (UINT_PTR id : due) {
    // With timers 1, 2 and 3, if the handler of 1 kills 2, then 1 and 3 are delivered and the
    // result is 2.
    if (liveWindow(window) != nullptr && findTimer(*window, id) != nullptr) {
      SendMessageA(window, WM_TIMER, id, 0);
      ++delivered;
    }
  }
  return delivered;
}

UINT nativeTimerPeriod(HWND window, UINT_PTR id) {
  const LayerLock lock;
  if (liveWindow(window) == nullptr) {
    return 0;
  }
  const WindowTimer* timer = findTimer(*window, id);
  return timer != nullptr ? timer->period : 0;
}

HCURSOR nativeCurrentCursor() {
  const LayerLock lock;
  return nativeState().cursor;
}

NativeSize nativeBitmapSize(HBITMAP bitmap) {
  const LayerLock lock;
  if (!nativeState().bitmaps.contains(bitmap)) {
    return {};
  }
  return {bitmap->surface.width, bitmap->surface.height};
}

NativeObjectCounts nativeObjectCounts() {
  const LayerLock lock;
  const NativeState& state = nativeState();
  int timers = 0;
  for (const NativeWindow* window : state.windows.handles()) {
    timers += static_cast<int>(window->timers.size());
  }
  return {state.windows.count(), state.classes.count(), state.deviceContexts.count(), state.bitmaps.count(),
          timers};
}
