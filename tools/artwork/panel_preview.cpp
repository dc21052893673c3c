/*
 * Assembles a picture of the panel by copying sprites onto a copy of the background, driven by the
 * start tables below. Digit fields take a detour: their text is first composed in a scratch area
 * of the sprite sheet and only then copied to the panel. For that reason the sheet is copied as
 * well, and all the fields share the one scratch area in turn. Knobs, toggles, the filter icon and
 * the scope picture are direct copies.
 */
#include "tools/artwork/panel_preview.h"

#include <string>

namespace {

struct DigitFieldStart {
  ArtworkPoint at;
  int cells;
  int value;
};

struct KnobStart {
  ArtworkPoint at;
  double value;
  double maximum;
};

constexpr DigitFieldStart kDigitFieldStarts[] = {
    {{kNoteField.digits.x, kNoteField.digits.y}, 3, 36},
    {{kChannelField.digits.x, kChannelField.digits.y}, 3, 10},
    {{kLengthField.digits.x, kLengthField.digits.y}, 3, 24},
    {{kFilterFreqField.digits.x, kFilterFreqField.digits.y}, 5, 6492},
};

constexpr KnobStart kKnobStarts[] = {
    {kKnobRowPositions[0], 4, 100},  {kKnobRowPositions[1], 22, 256},  {kKnobRowPositions[2], 120, 512},
    {kKnobRowPositions[3], 23, 100}, {kKnobRowPositions[4], 277, 512}, {kInputGainKnob, 3, 100},
    {kResonanceKnob, 680, 924},
};

constexpr int kScopeToggleStarts[] = {1, 0, 0};
constexpr int kMonitorToggleStarts[] = {1, 0, 0};
constexpr int kFilterTypeStart = 2;

// Composes the text centred in the scratch area and copies the field's width of it, as the editor does.
void drawDigitField(Canvas& panel, Canvas& sprites, const DigitFieldStart& field) {
  const std::string text = std::to_string(field.value);
  const int length = static_cast<int>(text.size());
  // Wipes the previous field's digits, since the scratch area is shared.
  sprites.copyFrom(sprites, kDigitBlank, kDigitScratch.x, kDigitScratch.y);
  for (int i = 0; i < length; ++i) {
    // Digits advance by 7 pixels from a start that moves left by 4 per digit. The text "36" starts
    // at 216 - 8 = 208 and covers x 208 to 221; a three-cell field copies x 204 to 224, so the
    // text sits inside it.
    sprites.copyFrom(sprites, smallDigitCell(text[static_cast<std::size_t>(i)]), 216 - 4 * length + 7 * i,
                     kDigitScratch.y);
  }
  panel.copyFrom(sprites, {216 - 4 * field.cells, kDigitScratch.y, 7 * field.cells, kSmallDigitHeight},
                 field.at.x, field.at.y);
}

void drawKnob(Canvas& panel, const Canvas& sprites, const KnobStart& knob) {
  // The cast drops the fraction: value 4 of 100 gives 71 / 100 * 4 = 2.84 and so frame 2.
  const int frame = static_cast<int>(71.0 / knob.maximum * knob.value);
  const ArtworkPoint from = knobFramePosition(frame);
  panel.copyFrom(sprites, {from.x, from.y, kKnobFrameSize, kKnobFrameSize}, knob.at.x, knob.at.y);
}

} // namespace

Canvas composePanelPreview(const Canvas& spriteSheet, const Canvas& background) {
  Canvas sprites = spriteSheet;
  Canvas panel = background;
  for (const DigitFieldStart& field : kDigitFieldStarts) {
    drawDigitField(panel, sprites, field);
  }
  for (const KnobStart& knob : kKnobStarts) {
    drawKnob(panel, sprites, knob);
  }
  for (int i = 0; i < 3; ++i) {
    panel.copyFrom(sprites, largeToggleState(kMonitorToggleStarts[i]), kMonitorToggleCells[i].x,
                   kMonitorToggleCells[i].y);
    panel.copyFrom(sprites, smallToggleState(kScopeToggleStarts[i]), kScopeToggleCells[i].x,
                   kScopeToggleCells[i].y);
  }
  panel.copyFrom(sprites, filterTypeIcon(kFilterTypeStart), kFilterTypeBox.x, kFilterTypeBox.y);
  panel.copyFrom(sprites, kScopeSurface, kScopeWindow.x, kScopeWindow.y);
  return panel;
}
