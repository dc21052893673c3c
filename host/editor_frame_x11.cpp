// The editor's frame as a Linux host makes it: a top-level X11 window whose id goes to effEditOpen,
// the pointer moved and the buttons pressed through the XTest extension, so that the editor gets
// real events from the X server, and the editor's window read back with XGetImage. The editor's
// timer runs by itself inside the module; ticks here are time let pass.
#include "host/editor_frame.h"
#include "host/x11_windows.h"

#include "platform/win32/windows_api.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

namespace {

constexpr char kEditorTitle[] = "Vorixtrigger";
// Somewhat longer than the editor's timer period, so that each tick let pass holds one.
constexpr auto kTickTime = std::chrono::milliseconds(60);
// Frames side by side, so that none covers another's pixels.
constexpr int kFrameSlots = 4;
constexpr int kFrameSpacing = 240;
constexpr unsigned kLeftButton = 1;
constexpr unsigned kRightButton = 3;

// A read-back of a window that is not (or no longer) viewable fails; the frame then reports an
// empty picture instead of the program ending.
int ignoreErrors(Display*, XErrorEvent*) {
  return 0;
}

Display* display() {
  static Display* opened = [] {
    XSetErrorHandler(ignoreErrors);
    return XOpenDisplay(nullptr);
  }();
  return opened;
}

Window asWindow(void* window) {
  return static_cast<Window>(reinterpret_cast<std::uintptr_t>(window));
}

void* asHandle(Window window) {
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window));
}

void waitUntilMapped(Window window) {
  XEvent event;
  do {
    XWindowEvent(display(), window, StructureNotifyMask, &event);
  } while (event.type != MapNotify);
}

bool hasTitle(Window window, const char* title) {
  char* name = nullptr;
  const bool same =
      XFetchName(display(), window, &name) != 0 && name != nullptr && std::strcmp(name, title) == 0;
  XFree(name);
  return same;
}

std::uint8_t channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) {
    return 0;
  }
  const auto value = (pixel & mask) >> std::countr_zero(mask);
  const int bits = std::popcount(mask);
  return static_cast<std::uint8_t>(bits >= 8 ? value >> (bits - 8) : value << (8 - bits));
}

} // namespace

EditorFrame::EditorFrame(int width, int height) {
  static int framesMade = 0;
  if (display() == nullptr) {
    return;
  }
  const int slot = framesMade++ % kFrameSlots;
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True; // placed exactly where asked, with or without a window manager
  attributes.event_mask = StructureNotifyMask;
  const Window made =
      XCreateWindow(display(), DefaultRootWindow(display()), slot * kFrameSpacing, 0,
                    static_cast<unsigned>(width), static_cast<unsigned>(height), 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
  XMapWindow(display(), made);
  waitUntilMapped(made);
  frame = asHandle(made);
}

EditorFrame::~EditorFrame() {
  if (frame != nullptr) {
    XDestroyWindow(display(), asWindow(frame));
    XSync(display(), False);
  }
}

void* EditorFrame::editorWindow() const {
  if (frame == nullptr) {
    return nullptr;
  }
  XSync(display(), False);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  void* found = nullptr;
  if (XQueryTree(display(), asWindow(frame), &root, &parent, &children, &count) != 0) {
    for (unsigned i = count; i > 0 && found == nullptr; --i) {
      if (hasTitle(children[i - 1], kEditorTitle)) {
        found = asHandle(children[i - 1]);
      }
    }
    XFree(children);
  }
  return found;
}

// The module's display thread paints when the server says the window is shown.
void EditorFrame::deliverFirstPaint() {
  XSync(display(), False);
}

void EditorFrame::runTicks(int ticks) {
  std::this_thread::sleep_for(ticks * kTickTime);
}

// The pointer goes to the spot first, as a user's hand does, then the button changes. Without an
// editor window (the host closed it) the spot is the same one in the frame, so that a button held
// meanwhile is still let go.
void EditorFrame::sendMouse(unsigned message, int x, int y) {
  if (frame == nullptr) {
    return;
  }
  const Window editor = asWindow(editorWindow());
  int screenX = 0;
  int screenY = 0;
  Window child = 0;
  XTranslateCoordinates(display(), editor != 0 ? editor : asWindow(frame), DefaultRootWindow(display()), x, y,
                        &screenX, &screenY, &child);
  XTestFakeMotionEvent(display(), DefaultScreen(display()), screenX, screenY, CurrentTime);
  switch (message) {
  case WM_LBUTTONDOWN:
  case WM_LBUTTONUP:
    XTestFakeButtonEvent(display(), kLeftButton, message == WM_LBUTTONDOWN, CurrentTime);
    break;
  case WM_RBUTTONDOWN:
  case WM_RBUTTONUP:
    XTestFakeButtonEvent(display(), kRightButton, message == WM_RBUTTONDOWN, CurrentTime);
    break;
  default:
    break;
  }
  XSync(display(), False);
}

EditorPicture EditorFrame::editorPicture() const {
  return x11WindowPicture(editorWindow());
}

EditorPicture x11WindowPicture(void* window) {
  EditorPicture picture;
  const Window shown = asWindow(window);
  XWindowAttributes attributes{};
  if (shown == 0 || display() == nullptr || XGetWindowAttributes(display(), shown, &attributes) == 0) {
    return picture;
  }
  XImage* image = XGetImage(display(), shown, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) {
    return picture;
  }
  picture.width = attributes.width;
  picture.height = attributes.height;
  picture.rgb.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      std::uint8_t* out =
          &picture.rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + x) * 3];
      out[0] = channel(pixel, image->red_mask);
      out[1] = channel(pixel, image->green_mask);
      out[2] = channel(pixel, image->blue_mask);
    }
  }
  XDestroyImage(image);
  return picture;
}

void* x11WindowNamed(const char* name, void* below) {
  if (display() == nullptr) {
    return nullptr;
  }
  const Window top = below != nullptr ? asWindow(below) : DefaultRootWindow(display());
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  void* found = nullptr;
  if (XQueryTree(display(), top, &root, &parent, &children, &count) != 0) {
    for (unsigned i = 0; i < count && found == nullptr; ++i) {
      found =
          hasTitle(children[i], name) ? asHandle(children[i]) : x11WindowNamed(name, asHandle(children[i]));
    }
    XFree(children);
  }
  return found;
}

void* x11TopLevelOf(void* window) {
  Window current = asWindow(window);
  while (current != 0) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display(), current, &root, &parent, &children, &count) == 0) {
      return nullptr;
    }
    XFree(children);
    if (parent == root) {
      return asHandle(current);
    }
    current = parent;
  }
  return nullptr;
}
