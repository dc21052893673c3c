// The module's bitmap resources as files: 24-bit bottom-up BMP, the format the resource compiler
// and the embedded copies take.
#pragma once

#include <string>
#include <vector>

#include "tools/canvas/canvas.h"

// The whole BMP file: file header, information header and rows padded to four bytes.
std::vector<unsigned char> encodeBmp(const Canvas& canvas);
// False (with a message on stderr) when the file cannot be written.
bool writeBmp(const std::string& path, const Canvas& canvas);
