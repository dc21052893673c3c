/*
 * Draws text from bitmap glyphs that are written as strings. A font is a table of characters and
 * their rows, and findGlyph searches it for each character of a text. drawText moves a pen along
 * the text and hands each glyph's rows to drawPixelArt, which sets the ink pixels on the canvas.
 * textWidth skips unknown characters and adds spacing by the same rules as drawText, and
 * drawCentredText depends on the two agreeing.
 */
#include "tools/canvas/pixel_font.h"

namespace {

// Glyphs differ in width (the full stop takes one column, 'm' seven), but all rows of one glyph
// must be equally long, because the width is taken from the first. Of the small letters only 'm'
// and 's' are here; text with others loses them.
constexpr PixelGlyph kPanelGlyphs[] = {
    {' ', "..|..|..|..|.."},
    {'.', ".|.|.|.|#"},
    {'A', ".##.|#..#|####|#..#|#..#"},
    {'B', "###.|#..#|###.|#..#|###."},
    {'C', ".###|#...|#...|#...|.###"},
    {'D', "###.|#..#|#..#|#..#|###."},
    {'E', "####|#...|###.|#...|####"},
    {'F', "####|#...|###.|#...|#..."},
    {'G', ".###|#...|#.##|#..#|.###"},
    {'H', "#..#|#..#|####|#..#|#..#"},
    {'I', "###|.#.|.#.|.#.|###"},
    {'J', "..##|...#|...#|#..#|.##."},
    {'K', "#..#|#.#.|##..|#.#.|#..#"},
    {'L', "#...|#...|#...|#...|####"},
    {'M', "#...#|##.##|#.#.#|#...#|#...#"},
    {'N', "#..#|##.#|#.##|#..#|#..#"},
    {'O', ".##.|#..#|#..#|#..#|.##."},
    {'P', "###.|#..#|###.|#...|#..."},
    {'Q', ".##.|#..#|#..#|#.#.|.#.#"},
    {'R', "###.|#..#|###.|#.#.|#..#"},
    {'S', ".###|#...|.##.|...#|###."},
    {'T', "###|.#.|.#.|.#.|.#."},
    {'U', "#..#|#..#|#..#|#..#|.##."},
    {'V', "#...#|#...#|.#.#.|.#.#.|..#.."},
    {'W', "#...#|#...#|#.#.#|##.##|#...#"},
    {'X', "#...#|.#.#.|..#..|.#.#.|#...#"},
    {'Y', "#...#|.#.#.|..#..|..#..|..#.."},
    {'Z', "####|...#|.##.|#...|####"},
    {'0', ".##.|#..#|#..#|#..#|.##."},
    {'1', ".#|##|.#|.#|.#"},
    {'2', "###.|...#|.##.|#...|####"},
    {'3', "###.|...#|.##.|...#|###."},
    {'4', "#..#|#..#|####|...#|...#"},
    {'5', "####|#...|###.|...#|###."},
    {'6', ".##.|#...|###.|#..#|.##."},
    {'7', "####|...#|..#.|.#..|.#.."},
    {'8', ".##.|#..#|.##.|#..#|.##."},
    {'9', ".##.|#..#|.###|...#|.##."},
    {'m', "###.##.|#..#..#|#..#..#|#..#..#|#..#..#"},
    {'s', ".####|#....|.###.|....#|####."},
};

// The 1 is a single column, so widths vary with the digits: "11" takes 1 + 1 + 1 = 3 columns and
// "00" takes 3 + 1 + 3 = 7.
constexpr PixelGlyph kTinyDigitGlyphs[] = {
    {'0', "###|#.#|#.#|#.#|###"}, {'1', "#|#|#|#|#"},           {'2', "###|..#|###|#..|###"},
    {'3', "###|..#|.##|..#|###"}, {'4', "#.#|#.#|###|..#|..#"}, {'5', "###|#..|###|..#|###"},
    {'6', "###|#..|###|#.#|###"}, {'7', "###|..#|..#|..#|..#"}, {'8', "###|#.#|###|#.#|###"},
    {'9', "###|#.#|###|..#|###"},
};

// Every digit here, the 1 included, is five columns wide, so a number of n digits always takes 6n
// - 1 columns and its digits keep their places when the value changes.
constexpr PixelGlyph kFieldDigitGlyphs[] = {
    {'0', ".###.|#...#|#..##|#.#.#|##..#|#...#|.###."}, {'1', "..#..|.##..|..#..|..#..|..#..|..#..|.###."},
    {'2', ".###.|#...#|....#|...#.|..#..|.#...|#####"}, {'3', ".###.|#...#|....#|..##.|....#|#...#|.###."},
    {'4', "...#.|..##.|.#.#.|#..#.|#####|...#.|...#."}, {'5', "#####|#....|####.|....#|....#|#...#|.###."},
    {'6', "..##.|.#...|#....|####.|#...#|#...#|.###."}, {'7', "#####|....#|...#.|..#..|.#...|.#...|.#..."},
    {'8', ".###.|#...#|#...#|.###.|#...#|#...#|.###."}, {'9', ".###.|#...#|#...#|.####|....#|...#.|.##.."},
};

const PixelGlyph* findGlyph(const PixelFont& font, char code) {
  for (int i = 0; i < font.glyphCount; ++i) {
    if (font.glyphs[i].code == code) {
      return &font.glyphs[i];
    }
  }
  return nullptr;
}

// The first row stands for the whole glyph: "###|#.#" is 3 wide. Without a '|' the glyph is a
// single row and its full length counts.
int glyphWidth(const PixelGlyph& glyph) {
  const std::size_t end = glyph.rows.find('|');
  return static_cast<int>(end == std::string_view::npos ? glyph.rows.size() : end);
}

} // namespace

// The glyph counts follow the tables, but the heights are written by hand and must match the
// number of rows in each glyph.
const PixelFont kPanelFont{5, 1, kPanelGlyphs, static_cast<int>(std::size(kPanelGlyphs))};
const PixelFont kTinyDigitFont{5, 1, kTinyDigitGlyphs, static_cast<int>(std::size(kTinyDigitGlyphs))};
const PixelFont kFieldDigitFont{7, 1, kFieldDigitGlyphs, static_cast<int>(std::size(kFieldDigitGlyphs))};

void drawPixelArt(Canvas& canvas, int x, int y, std::string_view rows, Rgb ink) {
  int column = 0;
  int row = 0;
  for (char mark : rows) {
    if (mark == '|') {
      ++row;
      column = 0;
      continue;
    }
    // Any mark other than '#' only moves on a column, so what was on the canvas shows through
    // between the ink.
    if (mark == '#') {
      canvas.set(x + column, y + row, ink);
    }
    ++column;
  }
}

int textWidth(const PixelFont& font, std::string_view text) {
  int width = 0;
  for (char code : text) {
    if (const PixelGlyph* glyph = findGlyph(font, code)) {
      // A width above 0 means that a glyph came before, which holds because no glyph is zero
      // columns wide. In the panel font "1.5" gives 2 + 1 + 1 + 1 + 4 = 9.
      width += (width > 0 ? font.spacing : 0) + glyphWidth(*glyph);
    }
  }
  return width;
}

int drawText(Canvas& canvas, const PixelFont& font, int x, int y, std::string_view text, Rgb ink) {
  int pen = x;
  bool first = true;
  for (char code : text) {
    const PixelGlyph* glyph = findGlyph(font, code);
    if (glyph == nullptr) {
      continue;
    }
    // Spacing goes before each glyph but the first, so the returned width has no blank column at
    // its end.
    pen += first ? 0 : font.spacing;
    first = false;
    drawPixelArt(canvas, pen, y, glyph->rows, ink);
    pen += glyphWidth(*glyph);
  }
  return pen - x;
}

void drawCentredText(Canvas& canvas, const PixelFont& font, int centreX, int y, std::string_view text,
                     Rgb ink) {
  // The halving rounds down: around column 50 a text 9 wide starts at 46 and covers 46..54, while
  // one 8 wide covers 46..53 and sits half a column to the left.
  drawText(canvas, font, centreX - textWidth(font, text) / 2, y, text, ink);
}
