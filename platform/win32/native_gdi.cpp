// GDI of the native Win32 layer: device contexts over window surfaces and bitmaps, bitmaps loaded
// from the embedded resources, block transfers and single pixels. Every drawing call is clipped
// to the surfaces it touches and never writes outside them.
#include "platform/win32/bmp_reader.h"
#include "platform/win32/host_display.h"
#include "platform/win32/layer_lock.h"
#include "platform/win32/native_objects.h"
#include "resources/embedded_bitmaps.h"

#include <cstring>

namespace {

// What a fresh memory device context holds, as on Windows: one 1 x 1 bitmap shared by all of them,
// never deleted.
NativeBitmap stockBitmap{PixelSurface(1, 1)};

bool isBitmap(HGDIOBJ object) {
  return object == &stockBitmap || nativeState().bitmaps.contains(static_cast<HBITMAP>(object));
}

HDC liveDC(HDC dc) {
  return nativeState().deviceContexts.contains(dc) ? dc : nullptr;
}

HDC liveMemoryDC(HDC dc) {
  return liveDC(dc) != nullptr && dc->memory ? dc : nullptr;
}

void markSelected(HBITMAP bitmap, HDC dc) {
  if (bitmap != &stockBitmap) {
    bitmap->selectedInto = dc;
  }
}

// The part of a run of pixels, `length` long from `destination` on one surface and from `source` on
// another, that lies on both: [0, destinationLimit) and [0, sourceLimit).
struct ClippedRun {
  int destination;
  int source;
  int length;
};

ClippedRun clipRun(int destination, int source, int length, int destinationLimit, int sourceLimit) {
  const std::int64_t start = std::max<std::int64_t>({0, -std::int64_t{destination}, -std::int64_t{source}});
  const std::int64_t end = std::min<std::int64_t>(
      {length, std::int64_t{destinationLimit} - destination, std::int64_t{sourceLimit} - source});
  if (end <= start) {
    return {0, 0, 0};
  }
  return {static_cast<int>(destination + start), static_cast<int>(source + start),
          static_cast<int>(end - start)};
}

void fill(PixelSurface& target, int x, int y, int width, int height, std::uint8_t level) {
  const ClippedRun columns = clipRun(x, x, width, target.width, target.width);
  const ClippedRun rows = clipRun(y, y, height, target.height, target.height);
  for (int row = 0; row < rows.length; ++row) {
    std::memset(target.at(columns.destination, rows.destination + row), level,
                static_cast<std::size_t>(columns.length) * PixelSurface::kBytesPerPixel);
  }
}

// Source and target may be one surface, the rectangles overlapping: rows are taken in the order
// that reads each before it is overwritten.
void copy(PixelSurface& target, int x, int y, int width, int height, const PixelSurface& source, int sourceX,
          int sourceY) {
  const ClippedRun columns = clipRun(x, sourceX, width, target.width, source.width);
  const ClippedRun rows = clipRun(y, sourceY, height, target.height, source.height);
  const bool upward = &target == &source && rows.destination > rows.source;
  for (int i = 0; i < rows.length; ++i) {
    const int row = upward ? rows.length - 1 - i : i;
    std::memmove(target.at(columns.destination, rows.destination + row),
                 source.at(columns.source, rows.source + row),
                 static_cast<std::size_t>(columns.length) * PixelSurface::kBytesPerPixel);
  }
}

} // namespace

namespace {

// The surface a drawing call changes; a window's change is noted for the display.
PixelSurface* drawingSurfaceOf(HDC dc) {
  if (liveDC(dc) != nullptr && !dc->memory && dc->window != nullptr) {
    windowDrawnOn(dc->window);
  }
  return surfaceOf(dc);
}

} // namespace

PixelSurface* surfaceOf(HDC dc) {
  if (liveDC(dc) == nullptr) {
    return nullptr;
  }
  if (dc->memory) {
    return &dc->bitmap->surface;
  }
  return dc->window != nullptr ? &dc->window->surface : nullptr;
}

HDC GetDC(HWND window) {
  const LayerLock lock;
  if (liveWindow(window) == nullptr) {
    return nullptr;
  }
  auto dc = std::make_unique<NativeDeviceContext>();
  dc->window = window;
  return nativeState().deviceContexts.add(std::move(dc));
}

// Releases a window's device context, also after its window has gone; a memory device context is
// deleted, not released.
int ReleaseDC(HWND window, HDC dc) {
  const LayerLock lock;
  if (liveDC(dc) == nullptr || dc->memory || (dc->window != window && dc->window != nullptr)) {
    return 0;
  }
  if (dc->window != nullptr) {
    presentDrawing(dc->window); // a paint ends by releasing its context: now the display shows it
  }
  nativeState().deviceContexts.remove(dc);
  return 1;
}

HDC CreateCompatibleDC(HDC dc) {
  const LayerLock lock;
  if (dc != nullptr && liveDC(dc) == nullptr) {
    return nullptr;
  }
  auto made = std::make_unique<NativeDeviceContext>();
  made->memory = true;
  made->bitmap = &stockBitmap;
  return nativeState().deviceContexts.add(std::move(made));
}

// The bitmap it held stays, no longer selected anywhere.
BOOL DeleteDC(HDC dc) {
  const LayerLock lock;
  if (liveMemoryDC(dc) == nullptr) {
    return FALSE;
  }
  markSelected(dc->bitmap, nullptr);
  nativeState().deviceContexts.remove(dc);
  return TRUE;
}

// The module's bitmaps are the embedded ones, whatever the instance; they are named by number only.
HBITMAP LoadBitmapA(HINSTANCE /*instance*/, LPCSTR bitmapName) {
  const LayerLock lock;
  if (bitmapName == nullptr || !IS_INTRESOURCE(bitmapName)) {
    return nullptr;
  }
  std::size_t size = 0;
  const unsigned char* file = findEmbeddedBitmap(LOWORD(bitmapName), &size);
  if (file == nullptr) {
    return nullptr;
  }
  std::optional<PixelSurface> picture = readBmpFile({file, size});
  if (!picture) {
    return nullptr;
  }
  auto bitmap = std::make_unique<NativeBitmap>();
  bitmap->surface = std::move(*picture);
  return nativeState().bitmaps.add(std::move(bitmap));
}

// Only bitmaps, and only into memory device contexts; a bitmap already selected into another
// context is refused, as on Windows.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  const LayerLock lock;
  if (liveMemoryDC(dc) == nullptr || !isBitmap(object)) {
    return nullptr;
  }
  auto bitmap = static_cast<HBITMAP>(object);
  if (bitmap != &stockBitmap && bitmap->selectedInto != nullptr && bitmap->selectedInto != dc) {
    return nullptr;
  }
  const HBITMAP previous = dc->bitmap;
  markSelected(previous, nullptr);
  dc->bitmap = bitmap;
  markSelected(bitmap, dc);
  return previous;
}

// A bitmap still selected into a device context is not deleted (Windows leaves that undefined);
// system objects need no deleting.
BOOL DeleteObject(HGDIOBJ object) {
  const LayerLock lock;
  if (object == &stockBitmap || isSystemBrush(object)) {
    return TRUE;
  }
  auto bitmap = static_cast<HBITMAP>(object);
  if (!nativeState().bitmaps.contains(bitmap) || bitmap->selectedInto != nullptr) {
    return FALSE;
  }
  nativeState().bitmaps.remove(bitmap);
  return TRUE;
}

// A rectangle of no or negative extent draws nothing.
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop) {
  const LayerLock lock;
  PixelSurface* target = drawingSurfaceOf(destination);
  if (target == nullptr) {
    return FALSE;
  }
  switch (rop) {
  case SRCCOPY: {
    const PixelSurface* from = surfaceOf(source);
    if (from == nullptr) {
      return FALSE;
    }
    copy(*target, x, y, width, height, *from, sourceX, sourceY);
    return TRUE;
  }
  case BLACKNESS:
    fill(*target, x, y, width, height, 0);
    return TRUE;
  case WHITENESS:
    fill(*target, x, y, width, height, 255);
    return TRUE;
  default:
    return FALSE;
  }
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
  const LayerLock lock;
  PixelSurface* target = drawingSurfaceOf(dc);
  if (target == nullptr || !target->contains(x, y)) {
    return CLR_INVALID;
  }
  std::uint8_t* pixel = target->at(x, y);
  pixel[0] = GetRValue(colour);
  pixel[1] = GetGValue(colour);
  pixel[2] = GetBValue(colour);
  return RGB(pixel[0], pixel[1], pixel[2]);
}

COLORREF GetPixel(HDC dc, int x, int y) {
  const LayerLock lock;
  const PixelSurface* source = surfaceOf(dc);
  if (source == nullptr || !source->contains(x, y)) {
    return CLR_INVALID;
  }
  const std::uint8_t* pixel = source->at(x, y);
  return RGB(pixel[0], pixel[1], pixel[2]);
}
