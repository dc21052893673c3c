// Windows of any program on the X11 display the editor frame uses (editor_frame_x11.cpp): found by
// name and read back, for tests that look at a real host's windows.
#pragma once

#include "host/editor_frame.h"

// What the window shows; empty when it is no window or is not viewable.
EditorPicture x11WindowPicture(void* window);

// The first window named `name` below `below` (the root when null), looked for depth first; null
// when there is none.
void* x11WindowNamed(const char* name, void* below = nullptr);

// The top-level window that `window` lies in.
void* x11TopLevelOf(void* window);
