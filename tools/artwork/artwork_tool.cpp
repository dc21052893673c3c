// vorix-artwork: draws the editor's background and sprite sheet from code and writes them as the
// module's 24-bit BMP resources, with PNG previews to look at.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/artwork/background.h"
#include "tools/artwork/bmp_writer.h"
#include "tools/artwork/panel_preview.h"
#include "tools/artwork/sprite_sheet.h"
#include "tools/canvas/png_file.h"

namespace {

constexpr const char* kUsage =
    "usage: vorix-artwork [--bitmaps DIR] [--previews DIR]\n"
    "\n"
    "Draws the editor's artwork and writes:\n"
    "  --bitmaps DIR   background.bmp (224 x 192) and sprites.bmp (520 x 136), 24-bit bottom-up BMP,\n"
    "                  the files the module's resource script and the embedded copies are made from\n"
    "  --previews DIR  PNG previews: background.png, sprites.png, panel.png (the panel at its start\n"
    "                  values with the title picture), each also at 4x as *_4x.png\n"
    "  --help          this text\n"
    "At least one of --bitmaps and --previews is needed.\n";

// An empty folder means that kind of output was not asked for.
struct Options {
  std::string bitmapFolder;
  std::string previewFolder;
};

// Takes the arguments in pairs: whatever follows a flag is its folder, even another flag. A flag
// that comes last has no value and is refused like an unknown word. A repeated flag keeps its last
// folder, and at least one folder must end up non-empty.
bool parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--bitmaps") == 0 && hasValue) {
      options.bitmapFolder = argv[++i];
    } else if (std::strcmp(argv[i], "--previews") == 0 && hasValue) {
      options.previewFolder = argv[++i];
    } else {
      return false;
    }
  }
  return !options.bitmapFolder.empty() || !options.previewFolder.empty();
}

std::string inFolder(const std::string& folder, const char* name) {
  return (std::filesystem::path(folder) / name).string();
}

bool writePreview(const std::string& path, const Canvas& canvas, int scale) {
  if (!writePng(path, pixelsOf(canvas), {.scale = scale})) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

bool writePreviews(const std::string& folder, const Canvas& sprites, const Canvas& background) {
  // The table below holds this canvas by reference, so it has to live until the loop is done.
  const Canvas panel = composePanelPreview(sprites, background);
  const struct {
    const char* name;
    const char* name4x;
    const Canvas& canvas;
  } previews[] = {{"background.png", "background_4x.png", background},
                  {"sprites.png", "sprites_4x.png", sprites},
                  {"panel.png", "panel_4x.png", panel}};
  bool written = true;
  for (const auto& preview : previews) {
    // The write stands before && so that one failure does not keep the later files from being
    // written; the flag stays false from then on.
    written = writePreview(inFolder(folder, preview.name), preview.canvas, 1) && written;
    written = writePreview(inFolder(folder, preview.name4x), preview.canvas, 4) && written;
  }
  return written;
}

} // namespace

// Exits with 0 when all that was asked for is written, 1 when a file could not be written and 2 on
// bad arguments.
int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  Options options;
  if (!parseOptions(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const Canvas sprites = drawSpriteSheet();
  // The sheet has to exist first, because the background copies its knobs and toggles from it.
  const Canvas background = drawBackground(sprites);
  bool written = true;
  // The error is dropped on purpose: a folder that could not be made shows when writing into it
  // fails, which ends in exit code 1.
  std::error_code ignored;
  if (!options.bitmapFolder.empty()) {
    std::filesystem::create_directories(options.bitmapFolder, ignored);
    written = writeBmp(inFolder(options.bitmapFolder, "sprites.bmp"), sprites) && written;
    written = writeBmp(inFolder(options.bitmapFolder, "background.bmp"), background) && written;
  }
  if (!options.previewFolder.empty()) {
    std::filesystem::create_directories(options.previewFolder, ignored);
    written = writePreviews(options.previewFolder, sprites, background) && written;
  }
  return written ? 0 : 1;
}
