/*
 * Exercises the drawing half of the Win32 layer: block copies and fills, single pixels, device
 * contexts, and bitmaps selected into memory contexts. The transfer tests draw on a fresh
 * TwoSurfaces, work out what each target pixel should show and compare that with the window
 * through nativeWindowPixel, not through the context that drew it. kRectangles feeds the same
 * awkward geometry to copies and fills. Several tests also compare nativeObjectCounts at the start
 * and at the end, so that a leaked handle shows as a difference.
 */
#include "platform/win32/native_test_hooks.h"
#include "platform/win32/native_windows.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

constexpr COLORREF kGround = RGB(1, 2, 3);

// A distinct colour for every pixel, so that a pixel copied from the wrong place shows.
COLORREF patternAt(int x, int y) {
  // Red starts at 40, so no pattern colour equals kGround with its red of 1. The largest surface
  // painted this way is 7 by 6, where blue peaks at 160 + 6 * 5 = 190 and fits its byte.
  return RGB(40 + x, 80 + y, 160 + x * y);
}

void paint(HDC dc, int width, int height, const std::function<COLORREF(int, int)>& colour) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      SetPixel(dc, x, y, colour(x, y));
    }
  }
}

// Two windows as drawing surfaces: a patterned source and a destination of another size, filled
// with the ground colour. Everything made is given back at the end, and checked to be.
class TwoSurfaces {
public:
  static constexpr int kSourceWidth = 5;
  static constexpr int kSourceHeight = 4;
  static constexpr int kTargetWidth = 7;
  static constexpr int kTargetHeight = 6;

  // The count must be taken before the windows exist, and each context needs its window. Members
  // are initialised in the order they are declared, not in the order listed here, so moving a
  // field below can break this constructor.
  TwoSurfaces()
      : before(nativeObjectCounts()), sourceWindow(nativeCreateParentWindow(kSourceWidth, kSourceHeight)),
        targetWindow(nativeCreateParentWindow(kTargetWidth, kTargetHeight)), source(GetDC(sourceWindow)),
        target(GetDC(targetWindow)) {
    paint(source, kSourceWidth, kSourceHeight, patternAt);
    paint(target, kTargetWidth, kTargetHeight, [](int, int) { return kGround; });
  }

  // Contexts go back before their windows and the count comes last, so each test that uses this
  // class also checks for leaked objects.
  ~TwoSurfaces() {
    ReleaseDC(sourceWindow, source);
    ReleaseDC(targetWindow, target);
    DestroyWindow(sourceWindow);
    DestroyWindow(targetWindow);
    EXPECT_EQ(nativeObjectCounts(), before);
  }

  // Compares every destination pixel with what it should show.
  void expectTarget(const std::function<COLORREF(int, int)>& expected) const {
    for (int y = 0; y < kTargetHeight; ++y) {
      for (int x = 0; x < kTargetWidth; ++x) {
        // ASSERT ends this method at the first wrong pixel instead of reporting up to 42 of them,
        // but the calling test goes on.
        ASSERT_EQ(nativeWindowPixel(targetWindow, x, y), expected(x, y)) << "at " << x << ", " << y;
      }
    }
  }

  const NativeObjectCounts before;
  const HWND sourceWindow;
  const HWND targetWindow;
  const HDC source;
  const HDC target;
};

constexpr int kSourceWidth = TwoSurfaces::kSourceWidth;
constexpr int kSourceHeight = TwoSurfaces::kSourceHeight;
constexpr int kTargetWidth = TwoSurfaces::kTargetWidth;
constexpr int kTargetHeight = TwoSurfaces::kTargetHeight;

struct Rectangle {
  const char* name;
  int x;
  int y;
  int width;
  int height;
  int sourceX;
  int sourceY;

  // Half-open on both axes, so a zero or negative extent covers nothing: y 3 with height -2 asks
  // for py >= 3 and py < 1. The sums are widened because x + width can pass the int range, as with
  // INT_MAX - 1 + INT_MAX.
  bool covers(int px, int py) const {
    return static_cast<long long>(px) >= x &&
           static_cast<long long>(px) < static_cast<long long>(x) + width &&
           static_cast<long long>(py) >= y && static_cast<long long>(py) < static_cast<long long>(y) + height;
  }
};

// Each row holds name, target position, size and source position. In the row with extents near the
// integer limits the right edge is INT_MIN + 2 + INT_MAX = 1, so (0, 0) is the one target pixel
// covered: a fill colours it, while a copy would need source column 2147483646 and leaves the
// ground.
const Rectangle kRectangles[] = {
    {"inside both", 1, 1, 3, 2, 1, 1},
    {"over the target's left edge", -2, 1, 4, 2, 0, 0},
    {"over the target's right edge", 5, 1, 4, 2, 0, 0},
    {"over the target's top edge", 1, -2, 3, 4, 0, 0},
    {"over the target's bottom edge", 1, 4, 3, 4, 0, 0},
    {"over the source's left edge", 1, 1, 4, 2, -2, 0},
    {"over the source's right edge", 1, 1, 4, 2, 3, 0},
    {"over the source's top edge", 1, 1, 3, 3, 0, -2},
    {"over the source's bottom edge", 1, 1, 3, 3, 0, 2},
    {"larger than both", -3, -3, 20, 20, -1, -2},
    {"beside the target", 7, 0, 3, 3, 0, 0},
    {"beside the source", 0, 0, 3, 3, 5, 0},
    {"no width", 1, 1, 0, 3, 0, 0},
    {"negative height", 1, 3, 2, -2, 0, 0},
    {"extents near the integer limits", INT_MIN + 2, INT_MIN + 2, INT_MAX, INT_MAX, 0, 0},
    {"offsets near the integer limits", INT_MAX - 1, 0, INT_MAX, 2, INT_MIN + 1, 0},
};

TEST(BlockTransfer, SourceCopyTakesOnlyPixelsOnBothSurfaces) {
  for (const Rectangle& rectangle : kRectangles) {
    SCOPED_TRACE(rectangle.name);
    TwoSurfaces surfaces;
    // Success is expected for each rectangle, also when clipping leaves nothing to copy.
    EXPECT_TRUE(BitBlt(surfaces.target, rectangle.x, rectangle.y, rectangle.width, rectangle.height,
                       surfaces.source, rectangle.sourceX, rectangle.sourceY, SRCCOPY));
    surfaces.expectTarget([&](int x, int y) {
      // Maps a target pixel back to the source pixel it came from. For the rectangle over the
      // target's left edge, (0, 1) gives sx = 0 + 2 + 0 = 2 and sy = 1 - 1 + 0 = 0, so
      // patternAt(2, 0) is expected. The narrowing to int below happens just for values already
      // known to lie on the source.
      const long long sx = static_cast<long long>(x) - rectangle.x + rectangle.sourceX;
      const long long sy = static_cast<long long>(y) - rectangle.y + rectangle.sourceY;
      const bool onSource = sx >= 0 && sy >= 0 && sx < kSourceWidth && sy < kSourceHeight;
      return rectangle.covers(x, y) && onSource ? patternAt(static_cast<int>(sx), static_cast<int>(sy))
                                                : kGround;
    });
  }
}

TEST(BlockTransfer, BlackAndWhiteFillOnlyTheTargetRectangleAndNeedNoSource) {
  const struct {
    DWORD rop;
    COLORREF colour;
  } fills[] = {{BLACKNESS, RGB(0, 0, 0)}, {WHITENESS, RGB(255, 255, 255)}};
  for (const auto& fill : fills) {
    for (const Rectangle& rectangle : kRectangles) {
      SCOPED_TRACE(rectangle.name);
      TwoSurfaces surfaces;
      // A null source is accepted here, and clipping depends on the target alone: the 20 by 20
      // rectangle at -3, -3 fills the whole target, where the copy stops at the source's edges.
      EXPECT_TRUE(BitBlt(surfaces.target, rectangle.x, rectangle.y, rectangle.width, rectangle.height,
                         nullptr, 0, 0, fill.rop));
      surfaces.expectTarget([&](int x, int y) { return rectangle.covers(x, y) ? fill.colour : kGround; });
    }
  }
}

TEST(BlockTransfer, CopyWithinOneSurfaceReadsEveryPixelBeforeOverwritingIt) {
  // The shifts point both ways on each axis, because one fixed copying order survives some of
  // them: left to right and top to bottom works for -1, -1, but for 1, 1 it reads pixels it has
  // already replaced.
  const struct {
    int dx;
    int dy;
  } shifts[] = {{1, 1}, {-1, -1}, {2, 0}, {-2, 0}, {0, 1}, {0, -1}, {1, -1}};
  for (const auto& shift : shifts) {
    SCOPED_TRACE(::testing::Message() << shift.dx << ", " << shift.dy);
    TwoSurfaces surfaces;
    paint(surfaces.target, kTargetWidth, kTargetHeight, patternAt);
    BitBlt(surfaces.target, 2 + shift.dx, 2 + shift.dy, 3, 3, surfaces.target, 2, 2, SRCCOPY);
    surfaces.expectTarget([&](int x, int y) {
      // For shift 1, 1 the moved square covers 3 to 5 on both axes, and (4, 4) must show
      // patternAt(3, 3) although (3, 3) was itself overwritten. No shift pushes the square over an
      // edge: the furthest right is 2 + 2 + 3 = 7, the target's width.
      const bool moved = x >= 2 + shift.dx && x < 5 + shift.dx && y >= 2 + shift.dy && y < 5 + shift.dy;
      return moved ? patternAt(x - shift.dx, y - shift.dy) : patternAt(x, y);
    });
  }
}

TEST(BlockTransfer, RefusesAnUnknownOperationOrAMissingSource) {
  TwoSurfaces surfaces;
  EXPECT_FALSE(BitBlt(surfaces.target, 0, 0, 2, 2, surfaces.source, 0, 0, 0x00EE0086));
  EXPECT_FALSE(BitBlt(surfaces.target, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(nullptr, 0, 0, 2, 2, surfaces.source, 0, 0, SRCCOPY));
  surfaces.expectTarget([](int, int) { return kGround; });
}

TEST(BlockTransfer, SinglePixelsOutsideTheSurfaceAreRefusedAndChangeNothing) {
  const struct {
    int x;
    int y;
    bool inside;
  } points[] = {{0, 0, true},
                {kTargetWidth - 1, kTargetHeight - 1, true},
                {-1, 0, false},
                {0, -1, false},
                {kTargetWidth, 0, false},
                {0, kTargetHeight, false},
                {INT_MIN, INT_MAX, false}};
  constexpr COLORREF kInk = RGB(9, 99, 199);
  for (const auto& point : points) {
    SCOPED_TRACE(::testing::Message() << point.x << ", " << point.y);
    TwoSurfaces surfaces;
    // Both calls answer with the colour, or with CLR_INVALID for a point off the surface. The last
    // valid column is kTargetWidth - 1, so kTargetWidth is the first one refused.
    EXPECT_EQ(SetPixel(surfaces.target, point.x, point.y, kInk), point.inside ? kInk : CLR_INVALID);
    EXPECT_EQ(GetPixel(surfaces.target, point.x, point.y), point.inside ? kInk : CLR_INVALID);
    surfaces.expectTarget(
        [&](int x, int y) { return point.inside && x == point.x && y == point.y ? kInk : kGround; });
  }
}

TEST(DeviceContexts, WindowContextDrawsOnItsWindowUntilReleasedOnce) {
  const NativeObjectCounts before = nativeObjectCounts();
  HWND window = nativeCreateParentWindow(4, 4);
  HDC first = GetDC(window);
  HDC second = GetDC(window);
  EXPECT_EQ(nativeObjectCounts().deviceContexts, before.deviceContexts + 2);
  SetPixel(first, 1, 2, RGB(5, 6, 7));
  EXPECT_EQ(GetPixel(second, 1, 2), RGB(5, 6, 7));
  EXPECT_EQ(nativeWindowPixel(window, 1, 2), RGB(5, 6, 7));

  EXPECT_EQ(ReleaseDC(window, first), 1);
  EXPECT_EQ(ReleaseDC(window, first), 0);
  EXPECT_EQ(SetPixel(first, 1, 2, RGB(0, 0, 0)), CLR_INVALID);
  EXPECT_FALSE(DeleteDC(second)) << "a window's context is released, not deleted";

  // A context kept past its window draws nothing but can still be released.
  DestroyWindow(window);
  EXPECT_EQ(SetPixel(second, 1, 2, RGB(0, 0, 0)), CLR_INVALID);
  EXPECT_EQ(ReleaseDC(window, second), 1);
  EXPECT_EQ(nativeObjectCounts(), before);
  EXPECT_EQ(GetDC(window), nullptr);
}

TEST(DeviceContexts, MemoryContextStartsWithTheOnePixelStockBitmap) {
  const NativeObjectCounts before = nativeObjectCounts();
  HDC first = CreateCompatibleDC(nullptr);
  HDC second = CreateCompatibleDC(first);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(nativeObjectCounts().deviceContexts, before.deviceContexts + 2);
  EXPECT_EQ(SetPixel(first, 0, 0, RGB(1, 1, 1)), RGB(1, 1, 1));
  EXPECT_EQ(SetPixel(first, 1, 0, RGB(1, 1, 1)), CLR_INVALID);

  EXPECT_EQ(SelectObject(first, nullptr), nullptr);
  EXPECT_EQ(SelectObject(first, GetSysColorBrush(COLOR_BTNFACE)), nullptr) << "only bitmaps are selected";

  // Both hold the same stock bitmap, which deleting leaves alone.
  HBITMAP bitmap = LoadBitmapA(nullptr, MAKEINTRESOURCE(135));
  HGDIOBJ stock = SelectObject(first, bitmap);
  ASSERT_NE(stock, nullptr);
  EXPECT_TRUE(DeleteObject(stock));
  // Selecting the stock bitmap again after DeleteObject reported success proves that it still
  // exists. The swap also takes the loaded bitmap out of the first context, which has to happen
  // before the second one can accept it.
  EXPECT_EQ(SelectObject(first, stock), bitmap);
  EXPECT_EQ(SelectObject(second, bitmap), stock);
  EXPECT_EQ(SelectObject(second, stock), bitmap);
  EXPECT_TRUE(DeleteObject(bitmap));

  EXPECT_TRUE(DeleteDC(first));
  EXPECT_FALSE(DeleteDC(first));
  EXPECT_EQ(ReleaseDC(nullptr, second), 0) << "a memory context is deleted, not released";
  EXPECT_TRUE(DeleteDC(second));
  EXPECT_EQ(nativeObjectCounts(), before);
}

TEST(Bitmaps, LoadsBothArtworkResourcesAtTheirOwnSize) {
  const struct {
    int id;
    int width;
    int height;
  } resources[] = {{134, 520, 136}, {135, 224, 192}};
  for (const auto& resource : resources) {
    SCOPED_TRACE(resource.id);
    HBITMAP bitmap = LoadBitmapA(nullptr, MAKEINTRESOURCE(resource.id));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(nativeBitmapSize(bitmap).width, resource.width);
    EXPECT_EQ(nativeBitmapSize(bitmap).height, resource.height);
    EXPECT_TRUE(DeleteObject(bitmap));
  }
  EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCE(136)), nullptr);
  EXPECT_EQ(LoadBitmapA(nullptr, "SPRITES"), nullptr) << "resources are named by number only";
}

// The background copied whole into a window shows there pixel for pixel, as read from the file.
TEST(Bitmaps, SelectedBitmapCopiesIntoAWindow) {
  HWND window = nativeCreateParentWindow(224, 192);
  HDC windowDC = GetDC(window);
  HDC memoryDC = CreateCompatibleDC(windowDC);
  HBITMAP background = LoadBitmapA(nullptr, MAKEINTRESOURCE(135));
  // The previous bitmap is kept so that it can be put back before the clean-up: a bitmap still
  // selected cannot be deleted, and the loaded one would stay behind.
  HGDIOBJ old = SelectObject(memoryDC, background);
  EXPECT_TRUE(BitBlt(windowDC, 0, 0, 224, 192, memoryDC, 0, 0, SRCCOPY));
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{223, 0}, std::pair{100, 100}, std::pair{223, 191}}) {
    EXPECT_EQ(nativeWindowPixel(window, x, y), GetPixel(memoryDC, x, y));
    // Two failed reads would both give CLR_INVALID and compare equal, so the line above proves
    // nothing without this one.
    EXPECT_NE(GetPixel(memoryDC, x, y), CLR_INVALID);
  }
  SelectObject(memoryDC, old);
  DeleteObject(background);
  DeleteDC(memoryDC);
  ReleaseDC(window, windowDC);
  DestroyWindow(window);
}

TEST(Bitmaps, SelectionAndDeletionAreBookkeptExactlyOnce) {
  const NativeObjectCounts before = nativeObjectCounts();
  HDC first = CreateCompatibleDC(nullptr);
  HDC second = CreateCompatibleDC(nullptr);
  HBITMAP sprites = LoadBitmapA(nullptr, MAKEINTRESOURCE(134));
  ASSERT_NE(sprites, nullptr);
  EXPECT_EQ(nativeObjectCounts().bitmaps, before.bitmaps + 1);

  HGDIOBJ stock = SelectObject(first, sprites);
  EXPECT_NE(stock, nullptr);
  EXPECT_EQ(SelectObject(second, sprites), nullptr) << "a bitmap is in one context at a time";
  EXPECT_FALSE(DeleteObject(sprites)) << "a selected bitmap is not deleted";
  // The artwork is 520 by 136, so (519, 135) is its last pixel and column 520 the first one
  // outside.
  EXPECT_EQ(GetPixel(first, 519, 135) == CLR_INVALID, false);
  EXPECT_EQ(GetPixel(first, 520, 0), CLR_INVALID);

  EXPECT_EQ(SelectObject(first, stock), sprites);
  EXPECT_NE(SelectObject(second, sprites), nullptr) << "free again once the first context let it go";
  EXPECT_TRUE(DeleteDC(second));
  EXPECT_TRUE(DeleteObject(sprites)) << "deleting a context lets its bitmap go";
  EXPECT_FALSE(DeleteObject(sprites));
  EXPECT_EQ(SelectObject(first, sprites), nullptr);

  HWND window = nativeCreateParentWindow(2, 2);
  HDC windowDC = GetDC(window);
  HBITMAP background = LoadBitmapA(nullptr, MAKEINTRESOURCE(135));
  EXPECT_EQ(SelectObject(windowDC, background), nullptr) << "bitmaps go into memory contexts only";
  EXPECT_TRUE(DeleteObject(background));
  ReleaseDC(window, windowDC);
  DestroyWindow(window);
  DeleteDC(first);
  EXPECT_EQ(nativeObjectCounts(), before);
}

} // namespace
