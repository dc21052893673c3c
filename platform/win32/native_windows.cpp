// Windowing of the native Win32 layer: classes, windows, messages, user data, timers, capture and
// the cursor.
#include "platform/win32/host_display.h"
#include "platform/win32/layer_lock.h"
#include "platform/win32/native_objects.h"

#include <cctype>
#include <cstring>

namespace {

// In milliseconds; SetTimer raises anything shorter to this.
constexpr UINT kShortestTimerPeriod = 10;

// The addresses of these two objects serve as their handles. They are in no registry, so they are
// never counted or removed.
NativeIcon standardArrow;
NativeBrush buttonFaceBrush;

// Class names and window titles compare as Windows compares them: without regard to case.
bool sameName(const std::string& name, LPCSTR other) {
  // Equal lengths keep other[i] in range in the loop below. Neither this nor strlen allows a null
  // `other`, so callers check first.
  if (name.size() != std::strlen(other)) {
    return false;
  }
  for (std::size_t i = 0; i < name.size(); ++i) {
    // The casts matter: tolower is undefined for a negative char other than EOF.
    if (std::tolower(static_cast<unsigned char>(name[i])) !=
        std::tolower(static_cast<unsigned char>(other[i]))) {
      return false;
    }
  }
  return true;
}

// Windows lets a small number stand in for the name pointer; sameName would read it as an address,
// so it is refused here.
bool isClassName(LPCSTR name) {
  return name != nullptr && !IS_INTRESOURCE(name);
}

// Windows keep a plain pointer to their class, so a class may only be removed when this is false.
bool classHasWindows(const WindowClass* windowClass) {
  for (const NativeWindow* window : nativeState().windows.handles()) {
    if (window->windowClass == windowClass) {
      return true;
    }
  }
  return false;
}

// The last step of every window's end, also of one whose creation failed.
void finishDestroy(HWND window) {
  // This goes out while the window is still registered, because SendMessageA drops messages to
  // handles the registry does not know.
  SendMessageA(window, WM_NCDESTROY, 0, 0);
  removeFromDisplay(window);
  NativeState& state = nativeState();
  if (state.capture == window) {
    state.capture = nullptr;
  }
  // Device contexts may outlive their window. With a null window they have no surface to draw on,
  // yet ReleaseDC still accepts them.
  for (NativeDeviceContext* dc : state.deviceContexts.handles()) {
    if (dc->window == window) {
      dc->window = nullptr;
    }
  }
  // Frees the window with its surface and timers, so nothing may touch it afterwards.
  state.windows.remove(window);
}

} // namespace

NativeState& nativeState() {
  static NativeState state;
  return state;
}

NativeWindow* liveWindow(HWND window) {
  return nativeState().windows.contains(window) ? window : nullptr;
}

// Name and instance must both match, so two instances can each register a class of the same name.
WindowClass* findClass(LPCSTR name, HINSTANCE instance) {
  if (!isClassName(name)) {
    return nullptr;
  }
  for (WindowClass* windowClass : nativeState().classes.handles()) {
    if (windowClass->fields.hInstance == instance && sameName(windowClass->name, name)) {
      return windowClass;
    }
  }
  return nullptr;
}

// The result points into the timers vector and is good only until a timer is added or erased.
WindowTimer* findTimer(NativeWindow& window, UINT_PTR id) {
  for (WindowTimer& timer : window.timers) {
    if (timer.id == id) {
      return &timer;
    }
  }
  return nullptr;
}

void destroyWindowTree(HWND window) {
  // Set before the first message, so that a procedure calling DestroyWindow on the same window
  // gets FALSE instead of starting over.
  window->destroying = true;
  SendMessageA(window, WM_DESTROY, 0, 0);
  // Walks a copy of the handles, since procedures can create and destroy windows meanwhile.
  // liveWindow has to be tested first: an earlier child's procedure may have freed this one.
  for (NativeWindow* child : nativeState().windows.handles()) {
    if (liveWindow(child) != nullptr && child->parent == window && !child->destroying) {
      destroyWindowTree(child);
    }
  }
  // For a parent P with one child C the order is P WM_DESTROY, C WM_DESTROY, C WM_NCDESTROY, P
  // WM_NCDESTROY.
  finishDestroy(window);
}

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  const LayerLock lock;
  if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr ||
      !isClassName(windowClass->lpszClassName) ||
      findClass(windowClass->lpszClassName, windowClass->hInstance) != nullptr) {
    return 0;
  }
  NativeState& state = nativeState();
  auto registered = std::make_unique<WindowClass>();
  registered->fields = *windowClass;
  registered->name = windowClass->lpszClassName;
  // The first atom is 1, as 0 is the failure result.
  registered->atom = ++state.lastAtom;
  WindowClass* added = state.classes.add(std::move(registered));
  // Points the stored fields at the class's own copy of the name, so the caller's string need not
  // outlive the call. The object stays at its address inside the registry, which keeps this
  // pointer valid.
  added->fields.lpszClassName = added->name.c_str();
  return added->atom;
}

// Fails while windows of the class exist, as on Windows.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
  const LayerLock lock;
  WindowClass* windowClass = findClass(className, instance);
  if (windowClass == nullptr || classHasWindows(windowClass)) {
    return FALSE;
  }
  nativeState().classes.remove(windowClass);
  return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  const LayerLock lock;
  const WindowClass* windowClass = findClass(className, instance);
  if (windowClass == nullptr || (parent == nullptr && (style & WS_CHILD) != 0)) {
    return nullptr;
  }
  // A parent that is no window of the layer's is a host's X11 window, which the new one goes into.
  const bool inHostWindow = parent != nullptr && liveWindow(parent) == nullptr;
  auto made = std::make_unique<NativeWindow>();
  made->windowClass = windowClass;
  made->procedure = windowClass->fields.lpfnWndProc;
  // May be a host's X11 window rather than a layer object, so it must pass liveWindow before
  // anyone follows it.
  made->parent = parent;
  made->title = windowName != nullptr ? windowName : "";
  made->style = style;
  made->exStyle = exStyle;
  made->x = x;
  made->y = y;
  made->menu = menu;
  made->instance = instance;
  made->surface = PixelSurface(std::max(width, 0), std::max(height, 0));
  // Registered before any message is sent, since SendMessageA delivers to live windows only.
  HWND window = nativeState().windows.add(std::move(made));
  if (inHostWindow && !showInHostWindow(window, reinterpret_cast<std::uintptr_t>(parent),
                                        window->title.c_str(), (style & WS_VISIBLE) != 0)) {
    // The procedure has heard nothing of this window yet, so it goes without destroy messages.
    nativeState().windows.remove(window);
    return nullptr;
  }

  // The structure lists cy before cx and y before x, hence height before width here. Its strings
  // belong to the window and the class.
  CREATESTRUCTA creation{param,
                         instance,
                         menu,
                         parent,
                         window->surface.height,
                         window->surface.width,
                         y,
                         x,
                         static_cast<LONG>(style),
                         window->title.c_str(),
                         windowClass->name.c_str(),
                         exStyle};
  const auto creationParam = reinterpret_cast<LPARAM>(&creation);
  if (SendMessageA(window, WM_NCCREATE, 0, creationParam) == FALSE) {
    // The procedure may have destroyed the window itself. If not, a refusal here brings
    // WM_NCDESTROY without WM_DESTROY.
    if (liveWindow(window) != nullptr) {
      finishDestroy(window);
    }
    return nullptr;
  }
  // Answering -1 refuses creation. Unlike a refused WM_NCCREATE, this runs the full destruction,
  // WM_DESTROY included.
  if (SendMessageA(window, WM_CREATE, 0, creationParam) == -1) {
    DestroyWindow(window);
    return nullptr;
  }
  // Null when the procedure destroyed its window during WM_CREATE but did not answer -1.
  return liveWindow(window);
}

BOOL DestroyWindow(HWND window) {
  const LayerLock lock;
  if (liveWindow(window) == nullptr || window->destroying) {
    return FALSE;
  }
  destroyWindowTree(window);
  return TRUE;
}

// Classes are looked for by name only, not by atom.
HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
  const LayerLock lock;
  if (className != nullptr && !isClassName(className)) {
    return nullptr;
  }
  // The handles come in creation order, which is the order of the search.
  const std::vector<HWND> windows = nativeState().windows.handles();
  auto next = windows.begin();
  // The search starts just past childAfter: with A, B and C registered, passing A begins at B. A
  // handle that is not alive ends it with null.
  if (childAfter != nullptr) {
    next = std::find(windows.begin(), windows.end(), childAfter);
    if (next == windows.end()) {
      return nullptr;
    }
    ++next;
  }
  for (; next != windows.end(); ++next) {
    const NativeWindow& window = **next;
    // A null class or window name matches anything; a window without a class matches only a null
    // class name.
    const bool classMatches = className == nullptr || (window.windowClass != nullptr &&
                                                       sameName(window.windowClass->name, className));
    if (window.parent == parent && classMatches &&
        (windowName == nullptr || sameName(window.title, windowName))) {
      return *next;
    }
  }
  return nullptr;
}

LRESULT DefWindowProcA(HWND /*window*/, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
  // Creation goes on only when WM_NCCREATE answers TRUE; everything else needs nothing by default.
  return message == WM_NCCREATE ? TRUE : 0;
}

// The lock stays held while the procedure runs, and the procedure may call the layer again because
// the lock is recursive. It may also destroy the window, so callers must check the handle before
// using it afterwards.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const LayerLock lock;
  if (liveWindow(window) == nullptr) {
    return 0;
  }
  return window->procedure(window, message, wParam, lParam);
}

// Only the user data slot exists. A result of 0 can mean failure or that the previous value was 0.
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  const LayerLock lock;
  if (liveWindow(window) == nullptr || index != GWLP_USERDATA) {
    return 0;
  }
  const LONG_PTR previous = window->userData;
  window->userData = value;
  return previous;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  const LayerLock lock;
  if (liveWindow(window) == nullptr || index != GWLP_USERDATA) {
    return 0;
  }
  return window->userData;
}

// Timers only post WM_TIMER to their window; a timer procedure, a timer without a window and the
// identifier 0 are not offered. Setting an identifier again restarts that timer with the new period.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC timerProc) {
  const LayerLock lock;
  if (liveWindow(window) == nullptr || id == 0 || timerProc != nullptr) {
    return 0;
  }
  // Windows raises shorter periods to its minimum.
  const UINT period = std::max(elapse, kShortestTimerPeriod);
  // Reckoned from the raised period: an elapse of 3 comes due 10 milliseconds from now.
  const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(period);
  // A restarted timer keeps its place in the vector, and so its turn in nativeFireTimers.
  if (WindowTimer* existing = findTimer(*window, id)) {
    *existing = {id, period, due};
  } else {
    window->timers.push_back({id, period, due});
  }
  // The new timer may come due before the one the display thread is waiting for.
  timersChanged();
  return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  const LayerLock lock;
  if (liveWindow(window) == nullptr || findTimer(*window, id) == nullptr) {
    return FALSE;
  }
  // Erasing shifts the later timers, so a pointer from findTimer must not be kept across this.
  std::erase_if(window->timers, [id](const WindowTimer& timer) { return timer.id == id; });
  return TRUE;
}

HWND SetCapture(HWND window) {
  const LayerLock lock;
  NativeState& state = nativeState();
  if (liveWindow(window) == nullptr) {
    return nullptr;
  }
  const HWND previous = state.capture;
  // One capture serves the whole layer. finishDestroy clears it when this window goes, so it does
  // not dangle.
  state.capture = window;
  return previous;
}

BOOL ReleaseCapture() {
  const LayerLock lock;
  nativeState().capture = nullptr;
  return TRUE;
}

HWND GetCapture() {
  const LayerLock lock;
  return nativeState().capture;
}

// Only the system's standard arrow.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
  // IDC_ARROW is a number in pointer form, so comparing pointers is enough and no string is read.
  return instance == nullptr && cursorName == IDC_ARROW ? &standardArrow : nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  const LayerLock lock;
  NativeState& state = nativeState();
  const HCURSOR previous = state.cursor;
  // Stored as given, null included; nativeCurrentCursor reports it.
  state.cursor = cursor;
  return previous;
}

// Only the button face's brush, a system object that is never deleted.
HBRUSH GetSysColorBrush(int index) {
  return index == COLOR_BTNFACE ? &buttonFaceBrush : nullptr;
}

// Lets DeleteObject answer TRUE for the brush without looking for it among the bitmaps.
bool isSystemBrush(HGDIOBJ object) {
  return object == &buttonFaceBrush;
}
