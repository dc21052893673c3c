/*
 * Each helper opens its own display connection and closes it before returning. With no display,
 * windowState answers with exists false and goneWindow with null.
 */
#include "x11_windows.h"

#include <X11/Xlib.h>

#include <cstdint>

namespace {

Window asWindow(void* window) {
  return static_cast<Window>(reinterpret_cast<std::uintptr_t>(window));
}

} // namespace

X11WindowState windowState(void* window) {
  X11WindowState state;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return state;
  }
  XWindowAttributes attributes{};
  // Position is relative to the parent window, and IsViewable holds only while the window and its
  // ancestors are mapped.
  if (XGetWindowAttributes(display, asWindow(window), &attributes) != 0) {
    state = {true,
             attributes.x,
             attributes.y,
             attributes.width,
             attributes.height,
             attributes.map_state == IsViewable};
  }
  XCloseDisplay(display);
  return state;
}

void* goneWindow() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return nullptr;
  }
  const Window made = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
  XDestroyWindow(display, made);
  // Once this returns, the server has handled the destroy.
  XSync(display, False);
  XCloseDisplay(display);
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(made));
}
