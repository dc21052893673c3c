// What the X11 tests ask of the display beyond the editor's frame, kept apart from the tests
// themselves: Xlib's macros clash with GoogleTest's names.
#pragma once

struct X11WindowState {
  bool exists = false;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool viewable = false;
};

X11WindowState windowState(void* window);

// The id of a window that was made and destroyed again: an id that names nothing.
void* goneWindow();
