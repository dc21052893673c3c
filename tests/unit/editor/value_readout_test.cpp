/*
 * Checks the short text the scope shows for a parameter, from formatting to drawing.
 * formatReadoutNumber writes a number as eight characters; showReadout picks the format for a
 * parameter and keeps the text in the editor; the drawing tests paint the scope and compare glyphs
 * with the artwork. In these texts ':' stands for the decimal point, and ';' closes times and the
 * block count. Text and visibility are separate, so hiding the readout keeps its text.
 */
#include "editor/draw/value_readout.h"

#include "editor/draw/scope_view.h"
#include "editor_internals.h"
#include "open_editor.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace {

struct NumberCase {
  float x;
  const char* text;
};

// The fraction fills whatever the whole digits leave of the eight places, so 1234567 ends in a
// bare ':'. A minus sign is written as ':' too, which makes -2.5 start with one.
TEST(FormatReadoutNumber, WritesEightCharactersWithTheFractionTruncated) {
  const NumberCase cases[] = {
      {3.7210884f, "3:721088"}, {512, "512:0000"},  {0, "0:000000"},      {123456, "123456:0"},
      {1234567, "1234567:"},    {0.5f, "0:500000"}, {99.99f, "99:98999"}, {-2.5f, ":2:50000"},
  };
  for (const NumberCase& c : cases) {
    char text[kReadoutTextSize] = {};
    formatReadoutNumber(c.x, text);
    EXPECT_STREQ(text, c.text) << c.x;
  }
}

// An eighth whole digit (a seventh beside a sign) would push the highest one out of the text.
TEST(FormatReadoutNumber, LeavesTheTextAsItWasForNumbersItCannotHold) {
  for (float x : {12345678.0f, 1e10f, -1234567.0f, std::numeric_limits<float>::infinity()}) {
    char text[kReadoutTextSize] = "kept";
    formatReadoutNumber(x, text);
    EXPECT_STREQ(text, "kept") << x;
  }
}

struct ReadoutCase {
  int parameter;
  float value;
  const char* text;
};

class Readout : public OpenEditor {};

// Times show 1 + value / 44.1, cut to two decimals: 120 gives 3.721 and reads 3:72;. Plain values
// lose their fraction; negatives and NaN show as 0, and 1e20 as 9999999.
TEST_F(Readout, ShowsEachParameterInItsFormat) {
  const ReadoutCase cases[] = {
      {kThreshold, 22, "22"},
      {kResonance, 680, "680"},
      {kScopeZoom, 10, "10"},
      {kPeakScan, 120, "3:72;"},
      {kPeakScan, 512, "12:60;"},
      {kMaskTime, 400, "10:07;"},
      {kMaskTime, 955, "22:65;"},
      {kPeakScan, 0, "1:00;"},
      {kPeakScan, 100, "3:26;"},
      {kSlope, 23.9f, "23"},
      {kThreshold, -4, "0"},
      {kThreshold, 1e20f, "9999999"},
      {kSlope, std::numeric_limits<float>::quiet_NaN(), "0"},
      {kPeakScan, -300, "1:00;"},
  };
  for (const ReadoutCase& c : cases) {
    // Hidden first, so that readoutShown() proves this call brought it back.
    EditorInternals::hideReadout(editor());
    editor().showReadout(c.parameter, c.value);
    EXPECT_STREQ(editor().readout(), c.text) << c.parameter << " at " << c.value;
    EXPECT_TRUE(editor().readoutShown());
  }
}

// The 3.0 passed in has no effect: the text comes from the parameter table.
TEST_F(Readout, TheBadgeShowsTheBlockCountWhateverValueItIsGiven) {
  const ReadoutCase cases[] = {{kBlockCount, 512, "512:00;"},
                               {kBlockCount, 64, "64:00;"},
                               {kBlockCount, 1024, "1024:00;"},
                               {kBlockCount, 0, "0:00;"}};
  for (const ReadoutCase& c : cases) {
    setValue(kBlockCount, c.value);
    editor().showReadout(kBlockCount, 3.0f);
    EXPECT_STREQ(editor().readout(), c.text);
  }
}

// The divisor stays 44.1 whatever rate and ratio are stored, so zeros there do no harm.
TEST_F(Readout, TimesAreMillisecondsWhateverTheRate) {
  struct Rate {
    float sampleRate;
    float ratio;
  };
  // The last one has not been resumed yet: neither is known.
  for (const Rate rate :
       {Rate{48000.0f, 48000.0f / 44100.0f}, Rate{96000.0f, 96000.0f / 44100.0f}, Rate{0, 0}}) {
    display().sampleRate.set(rate.sampleRate);
    display().rateRatio.set(rate.ratio);
    editor().showReadout(kPeakScan, 120);
    EXPECT_STREQ(editor().readout(), "3:72;") << rate.sampleRate;
  }
}

class ReadoutDrawing : public OpenEditor {
protected:
  // The zoom arrows are drawn over the glyphs; only what lies left of them is compared.
  void expectGlyphs(const std::string& text, int left) {
    const int arrows = kZoomArrows.x - kScopeGrid.x;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int x = left + 16 * static_cast<int>(i);
      ArtworkRegion glyph = largeGlyphCell(text[i]);
      glyph.width = std::min(glyph.width, arrows - x);
      EXPECT_TRUE(scopeShowsSprite(glyph, x, kReadoutTop)) << text << " glyph " << i;
    }
  }
};

// Half a glyph is 8 columns, so five glyphs start 40 columns left of the centre and three start 24
// left of it.
TEST_F(ReadoutDrawing, GlyphsAreCentredOnTheirColumn) {
  editor().showReadout(kPeakScan, 120);
  showScope();
  expectGlyphs("3:72;", kReadoutCentreX - 5 * 8);
  editor().showReadout(kResonance, 680);
  paintScope();
  expectGlyphs("680", kReadoutCentreX - 3 * 8);
}

// Centred, eight glyphs would reach past the scope's right edge; they move left to end there.
TEST_F(ReadoutDrawing, ALongTextEndsAtTheRightEdge) {
  setValue(kBlockCount, 1024);
  editor().showReadout(kBlockCount, 0);
  showScope();
  expectGlyphs("1024:00;", kScopeColumns - 8 * 16);
}

TEST_F(ReadoutDrawing, AHiddenReadoutIsLeftOutOfTheNextPicture) {
  editor().showReadout(kThreshold, 22);
  showScope();
  ASSERT_TRUE(scopeShowsSprite(largeGlyphCell('2'), kReadoutCentreX - 16, kReadoutTop));
  EditorInternals::hideReadout(editor());
  paintScope();
  EXPECT_STREQ(editor().readout(), "22");
  EXPECT_EQ(scopePixel(kReadoutCentreX - 8, kReadoutTop + 8),
            gridPixel(kReadoutCentreX - 8, kReadoutTop + 8));
}

TEST_F(ReadoutDrawing, NoReadoutIsDrawnOverTheTitle) {
  editor().showReadout(kThreshold, 22);
  // With a redraw requested, the scope cannot stay bare merely because no repaint was due.
  display().capture.scopeRedraw.set(ScopeRedraw::kRedrawRequested);
  editor().paintEditor(false);
  EXPECT_TRUE(scopeShowsSprite(kScopeSurface, 0, 0));
}

} // namespace
