// The editor's bitmaps built into modules that have no resource section (the Linux build): the
// same BMP files that the Windows modules carry as bitmap resources.
#pragma once

#include <cstddef>

// The whole BMP file of bitmap resource `resourceId` (134 the sprite sheet, 135 the background),
// with its length in *size; nullptr, and *size 0, for any other number.
const unsigned char* findEmbeddedBitmap(int resourceId, std::size_t* size);
