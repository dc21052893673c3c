// x11_window_picture NAME REFERENCE.ppm [SECONDS [TOPLEVEL.ppm]]: waits until a window named NAME
// shows exactly the picture REFERENCE.ppm (default 60 seconds) and, when asked, writes a picture of
// the top-level window it lies in. Exits 0 when the picture came; otherwise it says what the window
// showed last. For tests of the plug-in in another program's window.
#include "host/x11_windows.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: x11_window_picture NAME REFERENCE.ppm [SECONDS [TOPLEVEL.ppm]]\n");
    return 2;
  }
  EditorPicture expected;
  if (!readPpm(argv[2], expected)) {
    std::fprintf(stderr, "x11_window_picture: cannot read %s\n", argv[2]);
    return 2;
  }
  const auto patience = std::chrono::seconds(argc > 3 ? std::atoi(argv[3]) : 60);
  const auto end = std::chrono::steady_clock::now() + patience;
  void* window = nullptr;
  std::string difference = "no window of that name";
  while (std::chrono::steady_clock::now() < end) {
    window = x11WindowNamed(argv[1]);
    if (window != nullptr) {
      difference = pictureDifference(x11WindowPicture(window), expected);
      if (difference.empty()) {
        break;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!difference.empty()) {
    std::fprintf(stderr, "x11_window_picture: %s: %s\n", argv[1], difference.c_str());
    return 1;
  }
  std::printf("%s shows %s\n", argv[1], argv[2]);
  if (argc > 4 && !writePpm(argv[4], x11WindowPicture(x11TopLevelOf(window)))) {
    std::fprintf(stderr, "x11_window_picture: cannot write %s\n", argv[4]);
    return 1;
  }
  return 0;
}
