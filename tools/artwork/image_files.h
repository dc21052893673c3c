// Writing canvases to disk: 24-bit bottom-up BMP files for the module's resources and PNG previews.
#pragma once

#include <string>
#include <vector>

#include "tools/artwork/raster.h"

// The whole BMP file: file header, information header and rows padded to four bytes.
std::vector<unsigned char> encodeBmp(const Canvas& canvas);
// Each returns false (with a message on stderr) when the file cannot be written.
bool writeBmp(const std::string& path, const Canvas& canvas);
bool writePng(const std::string& path, const Canvas& canvas, int scale);
