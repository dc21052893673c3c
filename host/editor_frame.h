// The host's side of an effect's editor: a window of the editor's size to open it in, the passing of
// the editor's timer, mouse messages, and what the editor's window shows. On Windows the real API
// (the timer runs on its own and a message loop delivers it); in the Linux build without a display
// the native Win32 layer, whose timers fire when told; and as a Linux host does it, an X11 window
// with the pointer and buttons worked through the X server (editor_frame_x11.cpp), where the timer
// runs by itself inside the module.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture of 24-bit pixels, rows from the top, each pixel red, green, blue.
struct EditorPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  friend bool operator==(const EditorPicture&, const EditorPicture&) = default;
};

// Binary PPM (P6), the simplest format both builds can read and write without a library.
bool writePpm(const std::string& path, const EditorPicture& picture);
bool readPpm(const std::string& path, EditorPicture& picture);

// How `shown` differs from `expected` (their sizes, or how many pixels and the first); empty when
// they are the same.
std::string pictureDifference(const EditorPicture& shown, const EditorPicture& expected);

class EditorFrame {
public:
  EditorFrame(int width, int height);
  ~EditorFrame();
  EditorFrame(const EditorFrame&) = delete;
  EditorFrame& operator=(const EditorFrame&) = delete;

  // The window handed to effEditOpen.
  void* window() const { return frame; }
  // The editor's child window (the topmost one of the editor's class), or null.
  void* editorWindow() const;
  // The new editor window's first paint, as a system delivers it after creating the window: WM_PAINT,
  // whose default handling erases the background (WM_ERASEBKGND).
  void deliverFirstPaint();
  // Lets the editor's timer tick `ticks` times, delivering whatever else is pending meanwhile.
  void runTicks(int ticks);
  void mouseMove(int x, int y);
  void leftPress(int x, int y);
  void leftRelease(int x, int y);
  void rightPress(int x, int y);
  void rightRelease(int x, int y);
  // What the editor's window shows right now; empty when there is no editor window.
  EditorPicture editorPicture() const;

private:
  // One mouse message to the editor's window, the pointer at (x, y) in its client pixels.
  void sendMouse(unsigned message, int x, int y);

  void* frame = nullptr;
};
