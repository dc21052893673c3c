// The Linux build embeds the same bitmap files that the Windows modules carry as resources.
#include "resources/embedded_bitmaps.h"

#include <gtest/gtest.h>

#include <vector>

#include "editor/draw/artwork_regions.h"
#include "tests/unit/artwork/committed_bitmaps.h"

namespace {

struct EmbeddedCase {
  int resourceId;
  const char* file;
  int width;
  int height;
};

TEST(EmbeddedBitmaps, HoldTheCommittedFilesByResourceNumber) {
  const EmbeddedCase cases[] = {
      {kSpriteSheetResourceId, "sprites.bmp", kSpriteSheetWidth, kSpriteSheetHeight},
      {kBackgroundResourceId, "background.bmp", kBackgroundWidth, kBackgroundHeight},
  };
  for (const EmbeddedCase& expected : cases) {
    std::size_t size = 0;
    // The lookup returns a pointer and reports the length through size. A null pointer has to end
    // the test, because the vector below reads from it.
    const unsigned char* bytes = findEmbeddedBitmap(expected.resourceId, &size);
    ASSERT_NE(bytes, nullptr) << expected.resourceId;
    // Equal bytes rule out a stale or shortened copy; the decoding below then ties the resource
    // number to the expected picture size.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + size), committedFile(expected.file)) << expected.file;
    const std::optional<PixelSurface> image = readBmpFile({bytes, size});
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, expected.width);
    EXPECT_EQ(image->height, expected.height);
  }
}

TEST(EmbeddedBitmaps, AnswerNothingForOtherNumbers) {
  for (int id : {0, 133, 136, -134}) {
    // Starting from a nonzero value shows that a failed lookup writes zero itself and does not
    // leave the caller's variable as it was.
    std::size_t size = 99;
    EXPECT_EQ(findEmbeddedBitmap(id, &size), nullptr) << id;
    EXPECT_EQ(size, 0u) << id;
  }
}

} // namespace
