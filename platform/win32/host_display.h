// Inside the native Win32 layer: windows made inside a host's X11 window. Such a window is an X11
// child window of the host's, and what its surface holds is put there whenever it has been drawn
// on; the display's input comes to its procedure as mouse and paint messages and its timers run by
// themselves, all from the layer's display thread, which holds the layer's lock meanwhile. The
// other windows of the layer (those with a parent the layer made) are surfaces only, as before.
//
// Every function here is called with the layer's lock held.
#pragma once

#include "platform/win32/native_windows.h"

#include <cstdint>

// Makes the X11 counterpart of `window` inside the host's X11 window `hostWindow`, mapped when
// `visible`. False, with nothing left behind, when there is no display or `hostWindow` is no
// window on it.
bool showInHostWindow(HWND window, std::uintptr_t hostWindow, const char* title, bool visible);

// Takes the window's counterpart away (nothing for a window that has none). With the last one the
// display connection and its thread go too.
void removeFromDisplay(HWND window);

// Notes that the window's surface changed, and puts the change on the display.
void windowDrawnOn(HWND window);
void presentDrawing(HWND window);

// A timer was set or killed: the display thread works out again when the next one is due.
void timersChanged();
