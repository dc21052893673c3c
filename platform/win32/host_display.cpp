// The layer's windows inside a host's X11 window, over one xcb connection of the layer's own: xcb
// reports a failed request to the call that made it, so the layer needs no process-wide X error
// handler, which would be the host's to set.
#include "platform/win32/host_display.h"

#include "platform/win32/layer_lock.h"
#include "platform/win32/native_objects.h"

#include <xcb/xcb.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// X11 resource ids have their top three bits clear; anything else cannot name a window.
constexpr std::uintptr_t kLargestResourceId = 0x1FFFFFFF;
// How long the display thread waits for the layer's lock before it looks whether it is to stop.
constexpr auto kLockPatience = std::chrono::milliseconds(5);
constexpr std::uint8_t kLeftButton = 1;
constexpr std::uint8_t kRightButton = 3;

// How the screen wants its pixels: a true-colour visual of 16, 24 or 32 bits a pixel.
struct PixelFormat {
  std::uint8_t depth = 0;
  int bytesPerPixel = 0;
  int scanlinePad = 32;
  bool mostSignificantFirst = false;
  std::uint32_t masks[3] = {};

  // The pixel value of one colour, each channel cut to its mask's width.
  std::uint32_t value(const std::uint8_t* rgb) const {
    std::uint32_t pixel = 0;
    for (int channel = 0; channel < 3; ++channel) {
      const int shift = std::countr_zero(masks[channel]);
      const int bits = std::popcount(masks[channel]);
      const std::uint32_t level =
          bits >= 8 ? std::uint32_t{rgb[channel]} << (bits - 8) : rgb[channel] >> (8 - bits);
      pixel |= (level << shift) & masks[channel];
    }
    return pixel;
  }
  int stride(int width) const {
    const int padBytes = scanlinePad / 8;
    return (width * bytesPerPixel + padBytes - 1) / padBytes * padBytes;
  }
};

struct ShownWindow {
  HWND window;
  xcb_window_t id;
  xcb_gcontext_t context;
  PixelFormat format;
  bool drawn;
};

struct Display {
  xcb_connection_t* connection = nullptr;
  int wakeFd = -1;
  std::thread thread;
  std::atomic<bool> stopping{false};
  std::vector<ShownWindow> shown;
  std::vector<std::uint8_t> pixels; // the rows of one put, in the screen's format

  ~Display() { close(); }

  bool open();
  void close();
  void wake() const;
  void run();
  bool acquireLayer() const;
  int serve();
  void handle(const xcb_generic_event_t& event);
  void fireDueTimers();
  int millisecondsToNextTimer() const;
  void present(ShownWindow& window);
  ShownWindow* find(HWND window);
  ShownWindow* find(xcb_window_t id);
};

Display& display() {
  static Display instance;
  return instance;
}

bool Display::open() {
  if (connection != nullptr && !stopping) {
    return true;
  }
  // A thread told to stop from inside its own dispatch is still on its way out, and can only be
  // joined from elsewhere.
  if (thread.joinable() && thread.get_id() == std::this_thread::get_id()) {
    return false;
  }
  close();
  connection = xcb_connect(nullptr, nullptr);
  wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (xcb_connection_has_error(connection) != 0 || wakeFd < 0) {
    close();
    return false;
  }
  stopping = false;
  thread = std::thread([this] { run(); });
  return true;
}

// Only ever called with no window shown. The thread is joined unless it is the caller: it then
// finishes the message it is handling and ends by itself, and the next open or the module's
// unloading joins it.
void Display::close() {
  stopping = true;
  wake();
  if (thread.joinable()) {
    if (thread.get_id() == std::this_thread::get_id()) {
      return;
    }
    thread.join();
  }
  if (connection != nullptr) {
    xcb_disconnect(connection);
    connection = nullptr;
  }
  if (wakeFd >= 0) {
    ::close(wakeFd);
    wakeFd = -1;
  }
}

void Display::wake() const {
  if (wakeFd >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeFd, &one, sizeof one);
  }
}

// Never blocks on the layer's lock for good: whoever holds it may be waiting for this thread to
// stop.
bool Display::acquireLayer() const {
  while (!stopping) {
    if (layerMutex().try_lock_for(kLockPatience)) {
      return true;
    }
  }
  return false;
}

void Display::run() {
  while (acquireLayer()) {
    if (stopping) {
      layerMutex().unlock();
      return;
    }
    const int timeout = serve();
    const bool broken = xcb_connection_has_error(connection) != 0;
    const int socket = xcb_get_file_descriptor(connection);
    layerMutex().unlock();
    if (broken) {
      return; // the display went away: nothing more will arrive
    }
    pollfd waitFor[] = {{socket, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    poll(waitFor, 2, timeout);
    std::uint64_t wakes = 0;
    [[maybe_unused]] const ssize_t read = ::read(wakeFd, &wakes, sizeof wakes);
  }
}

// Input, then timers, then whatever they drew; returns how long the thread may sleep.
int Display::serve() {
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
    handle(*event);
    std::free(event);
  }
  fireDueTimers();
  for (ShownWindow& window : shown) {
    present(window);
  }
  xcb_flush(connection);
  return millisecondsToNextTimer();
}

LPARAM pointerAt(std::int16_t x, std::int16_t y) {
  return MAKELPARAM(x, y);
}

void sendButton(HWND window, const xcb_button_press_event_t& press, bool down) {
  if (press.detail == kLeftButton) {
    SendMessageA(window, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, 0, pointerAt(press.event_x, press.event_y));
  } else if (press.detail == kRightButton) {
    SendMessageA(window, down ? WM_RBUTTONDOWN : WM_RBUTTONUP, 0, pointerAt(press.event_x, press.event_y));
  }
}

// Errors (of requests whose windows the host had already taken away) need nothing.
void Display::handle(const xcb_generic_event_t& event) {
  switch (event.response_type & 0x7F) {
  case XCB_EXPOSE: {
    const auto& expose = reinterpret_cast<const xcb_expose_event_t&>(event);
    if (ShownWindow* window = find(expose.window); window != nullptr && expose.count == 0) {
      SendMessageA(window->window, WM_PAINT, 0, 0);
    }
    break;
  }
  case XCB_BUTTON_PRESS:
  case XCB_BUTTON_RELEASE: {
    const auto& press = reinterpret_cast<const xcb_button_press_event_t&>(event);
    if (ShownWindow* window = find(press.event)) {
      sendButton(window->window, press, (event.response_type & 0x7F) == XCB_BUTTON_PRESS);
    }
    break;
  }
  case XCB_MOTION_NOTIFY: {
    const auto& motion = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
    if (ShownWindow* window = find(motion.event)) {
      SendMessageA(window->window, WM_MOUSEMOVE, 0, pointerAt(motion.event_x, motion.event_y));
    }
    break;
  }
  default:
    break;
  }
}

// A timer that fell behind comes due once, not once for every period it missed, as on Windows.
void Display::fireDueTimers() {
  std::vector<HWND> windows;
  for (const ShownWindow& window : shown) {
    windows.push_back(window.window);
  }
  const Clock::time_point now = Clock::now();
  for (HWND window : windows) {
    std::vector<UINT_PTR> due;
    if (liveWindow(window) != nullptr) {
      for (const WindowTimer& timer : window->timers) {
        if (timer.due <= now) {
          due.push_back(timer.id);
        }
      }
    }
    for (UINT_PTR id : due) {
      WindowTimer* timer = liveWindow(window) != nullptr ? findTimer(*window, id) : nullptr;
      if (timer == nullptr) {
        continue;
      }
      timer->due = std::max(timer->due + std::chrono::milliseconds(timer->period), now);
      SendMessageA(window, WM_TIMER, id, 0);
    }
  }
}

int Display::millisecondsToNextTimer() const {
  bool any = false;
  Clock::time_point next{};
  for (const ShownWindow& window : shown) {
    for (const WindowTimer& timer : window.window->timers) {
      if (!any || timer.due < next) {
        next = timer.due;
        any = true;
      }
    }
  }
  if (!any) {
    return -1;
  }
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(wait.count(), 0));
}

void storePixel(std::uint8_t* at, std::uint32_t value, const PixelFormat& format) {
  for (int i = 0; i < format.bytesPerPixel; ++i) {
    const int byte = format.mostSignificantFirst ? format.bytesPerPixel - 1 - i : i;
    at[i] = static_cast<std::uint8_t>(value >> (8 * byte));
  }
}

// In bands of rows that each fit one request.
void Display::present(ShownWindow& window) {
  if (!window.drawn) {
    return;
  }
  window.drawn = false;
  const PixelSurface& surface = window.window->surface;
  const int stride = window.format.stride(surface.width);
  if (stride == 0 || surface.height == 0) {
    return;
  }
  constexpr std::uint32_t kRequestHeader = 32;
  const std::uint32_t largestRequest = xcb_get_maximum_request_length(connection) * 4;
  const int bandRows =
      std::max(1, static_cast<int>((largestRequest - kRequestHeader) / static_cast<std::uint32_t>(stride)));
  for (int top = 0; top < surface.height; top += bandRows) {
    const int rows = std::min(bandRows, surface.height - top);
    pixels.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(rows), 0);
    for (int row = 0; row < rows; ++row) {
      std::uint8_t* out = pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride);
      for (int x = 0; x < surface.width; ++x) {
        storePixel(out + x * window.format.bytesPerPixel, window.format.value(surface.at(x, top + row)),
                   window.format);
      }
    }
    xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window.id, window.context,
                  static_cast<std::uint16_t>(surface.width), static_cast<std::uint16_t>(rows), 0,
                  static_cast<std::int16_t>(top), 0, window.format.depth,
                  static_cast<std::uint32_t>(pixels.size()), pixels.data());
  }
  xcb_flush(connection);
}

ShownWindow* Display::find(HWND window) {
  for (ShownWindow& shownWindow : shown) {
    if (shownWindow.window == window) {
      return &shownWindow;
    }
  }
  return nullptr;
}

ShownWindow* Display::find(xcb_window_t id) {
  for (ShownWindow& shownWindow : shown) {
    if (shownWindow.id == id) {
      return &shownWindow;
    }
  }
  return nullptr;
}

const xcb_screen_t* screenWithRoot(xcb_connection_t* connection, xcb_window_t root) {
  for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem > 0;
       xcb_screen_next(&screens)) {
    if (screens.data->root == root) {
      return screens.data;
    }
  }
  return nullptr;
}

// The screen's own visual, if it is one whose pixels the layer can write.
bool rootFormat(xcb_connection_t* connection, const xcb_screen_t& screen, PixelFormat& format) {
  const xcb_visualtype_t* visual = nullptr;
  for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem > 0 && visual == nullptr;
       xcb_depth_next(&depths)) {
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
         xcb_visualtype_next(&visuals)) {
      if (visuals.data->visual_id == screen.root_visual) {
        visual = visuals.data;
        break;
      }
    }
  }
  if (visual == nullptr ||
      (visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR && visual->_class != XCB_VISUAL_CLASS_DIRECT_COLOR)) {
    return false;
  }
  const xcb_setup_t* setup = xcb_get_setup(connection);
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0; xcb_format_next(&formats)) {
    if (formats.data->depth == screen.root_depth) {
      format.depth = screen.root_depth;
      format.bytesPerPixel = formats.data->bits_per_pixel / 8;
      format.scanlinePad = formats.data->scanline_pad;
    }
  }
  format.mostSignificantFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
  format.masks[0] = visual->red_mask;
  format.masks[1] = visual->green_mask;
  format.masks[2] = visual->blue_mask;
  return format.bytesPerPixel >= 2 && format.bytesPerPixel <= 4 && format.scanlinePad >= 8;
}

// The host's window as the display knows it: which screen it is on, and that it exists at all.
const xcb_screen_t* screenOfWindow(xcb_connection_t* connection, xcb_window_t window) {
  xcb_generic_error_t* error = nullptr;
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), &error);
  std::free(error);
  if (geometry == nullptr) {
    return nullptr;
  }
  const xcb_screen_t* screen = screenWithRoot(connection, geometry->root);
  std::free(geometry);
  return screen;
}

// No background of its own, so that the server never clears what the layer put there.
bool createChild(xcb_connection_t* connection, const xcb_screen_t& screen, xcb_window_t parent,
                 const NativeWindow& window, xcb_window_t id) {
  constexpr std::uint32_t kEvents = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                    XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
  const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, screen.black_pixel, kEvents, screen.default_colormap};
  xcb_generic_error_t* error = xcb_request_check(
      connection,
      xcb_create_window_checked(
          connection, screen.root_depth, id, parent, static_cast<std::int16_t>(window.x),
          static_cast<std::int16_t>(window.y), static_cast<std::uint16_t>(std::max(window.surface.width, 1)),
          static_cast<std::uint16_t>(std::max(window.surface.height, 1)), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
          screen.root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP,
          values));
  const bool made = error == nullptr;
  std::free(error);
  return made;
}

} // namespace

bool showInHostWindow(HWND window, std::uintptr_t hostWindow, const char* title, bool visible) {
  Display& shown = display();
  if (hostWindow == 0 || hostWindow > kLargestResourceId || !shown.open()) {
    return false;
  }
  xcb_connection_t* connection = shown.connection;
  const auto parent = static_cast<xcb_window_t>(hostWindow);
  const xcb_screen_t* screen = screenOfWindow(connection, parent);
  PixelFormat format;
  const xcb_window_t id = xcb_generate_id(connection);
  if (screen == nullptr || !rootFormat(connection, *screen, format) ||
      !createChild(connection, *screen, parent, *window, id)) {
    if (shown.shown.empty()) {
      shown.close();
    }
    return false;
  }
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(std::strlen(title)), title);
  const xcb_gcontext_t context = xcb_generate_id(connection);
  xcb_create_gc(connection, context, id, 0, nullptr);
  if (visible) {
    xcb_map_window(connection, id);
  }
  xcb_flush(connection);
  shown.shown.push_back({window, id, context, format, false});
  // The requests above may have read the first events off the connection already.
  shown.wake();
  return true;
}

void removeFromDisplay(HWND window) {
  Display& shown = display();
  ShownWindow* found = shown.find(window);
  if (found == nullptr) {
    return;
  }
  xcb_free_gc(shown.connection, found->context);
  xcb_destroy_window(shown.connection, found->id);
  xcb_flush(shown.connection);
  std::erase_if(shown.shown, [window](const ShownWindow& each) { return each.window == window; });
  if (shown.shown.empty()) {
    shown.close();
  }
}

void windowDrawnOn(HWND window) {
  if (ShownWindow* found = display().find(window)) {
    found->drawn = true;
  }
}

void presentDrawing(HWND window) {
  if (ShownWindow* found = display().find(window)) {
    display().present(*found);
  }
}

void timersChanged() {
  display().wake();
}
