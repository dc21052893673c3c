// The Windows build: the bitmaps load from the module's resources by number at their own size.
#include <windows.h>

#include <gtest/gtest.h>

#include "editor/draw/artwork_regions.h"

namespace {

struct ResourceCase {
  int resourceId;
  int width;
  int height;
};

TEST(BitmapResources, LoadBitmapFindsBothAtTheirSize) {
  const ResourceCase cases[] = {
      {kSpriteSheetResourceId, kSpriteSheetWidth, kSpriteSheetHeight},
      {kBackgroundResourceId, kBackgroundWidth, kBackgroundHeight},
  };
  for (const ResourceCase& expected : cases) {
    // A null module name means the running program, so the bitmaps must be linked into the test
    // executable itself.
    HBITMAP bitmap = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(expected.resourceId));
    ASSERT_NE(bitmap, nullptr) << expected.resourceId;
    BITMAP info{};
    // GetObjectA returns the number of bytes it stored, so the full structure size shows that
    // every field was filled.
    ASSERT_EQ(GetObjectA(bitmap, sizeof(info), &info), static_cast<int>(sizeof(info)));
    EXPECT_EQ(info.bmWidth, expected.width);
    EXPECT_EQ(info.bmHeight, expected.height);
    // A bitmap from LoadBitmapA belongs to the caller and stays allocated until deleted.
    DeleteObject(bitmap);
  }
}

TEST(BitmapResources, NoOtherBitmapNumbers) {
  for (int id : {133, 136}) {
    EXPECT_EQ(LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id)), nullptr) << id;
  }
}

} // namespace
