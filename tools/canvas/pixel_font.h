// Bitmap fonts drawn pixel by pixel, so that every label and digit stays sharp at 1:1.
#pragma once

#include <string_view>

#include "tools/canvas/canvas.h"

struct PixelGlyph {
  char code;
  // Rows top to bottom separated by '|'; '#' is ink.
  std::string_view rows;
};

struct PixelFont {
  int height;
  // Blank columns between two glyphs.
  int spacing;
  const PixelGlyph* glyphs;
  int glyphCount;
};

// Capitals, digits and a few marks, 5 rows high: the panel's labels.
extern const PixelFont kPanelFont;
// Digits 3 x 5 for the scope's axis labels.
extern const PixelFont kTinyDigitFont;
// Digits 5 x 7 for the digit fields.
extern const PixelFont kFieldDigitFont;

// Draws pixel art given as rows separated by '|' ('#' is ink) with its top-left corner at (x, y).
void drawPixelArt(Canvas& canvas, int x, int y, std::string_view rows, Rgb ink);

int textWidth(const PixelFont& font, std::string_view text);
// Draws text with its top-left ink pixel at (x, y); returns the width drawn.
int drawText(Canvas& canvas, const PixelFont& font, int x, int y, std::string_view text, Rgb ink);
// Draws text centred on column centreX.
void drawCentredText(Canvas& canvas, const PixelFont& font, int centreX, int y, std::string_view text,
                     Rgb ink);
