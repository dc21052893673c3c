/*
 * Turns parameter values into pictures and copies them into the editor's window. A paint reads the
 * present values, limits each to the range that has pictures, and copies the matching rectangle of
 * the sprite sheet over the control's place. Digit fields and the scope are first composed in work
 * areas of the sheet itself, through spriteDC, and then copied to the window in one piece. The
 * scope's redraw flag lives in the shared display state and decides whether a paint rebuilds the
 * scope, copies it or leaves it.
 */
#include "editor/draw/panel_painter.h"

#include "editor/trigger_editor.h"
#include "parameters/parameter_table.h"

#include <cmath>
#include <cstdio>

namespace {

// Both ends are five characters long, so no value yields a text longer than kDigitFieldMaxCells.
constexpr int kDigitFieldLowest = -9999;
constexpr int kDigitFieldHighest = 99999;
// The text is centred on this column of the sprite sheet, inside kDigitScratch.
constexpr int kDigitCentreX = 216;
constexpr int kDigitHalfAdvance = 4;

void copySprite(HDC target, int x, int y, HDC sprites, const ArtworkRegion& region) {
  BitBlt(target, x, y, region.width, region.height, sprites, region.x, region.y, SRCCOPY);
}

bool hasSmallDigit(char c) {
  return c >= '0' && c <= '9';
}

} // namespace

int truncatedWithin(double value, int low, int high) {
  // NaN is replaced first because it would fail both comparisons below and reach the cast. The
  // limits also come before the cast, since converting a double outside int's range is undefined.
  if (std::isnan(value)) {
    value = 0.0;
  }
  if (value <= low) {
    return low;
  }
  if (value >= high) {
    return high;
  }
  return static_cast<int>(value);
}

// The quotient first, as the frames are counted along the knob's whole range.
int knobFrameFor(float value, float maximum) {
  // With a maximum of 100, a value of 50 gives 0.71 * 50 = 35.5, so frame 35.
  const double frame = (static_cast<double>(kKnobFrameCount - 1) / maximum) * value;
  return truncatedWithin(frame, 0, kKnobFrameCount - 1);
}

int toggleStateFor(float value) {
  return truncatedWithin(value, 0, 1);
}

int filterTypeFor(float value) {
  return truncatedWithin(value, 0, kFilterTypeCount - 1);
}

int digitFieldText(float value, char* text) {
  const int shown = truncatedWithin(value, kDigitFieldLowest, kDigitFieldHighest);
  return std::snprintf(text, kDigitTextSize, "%d", shown);
}

void TriggerEditor::paintEditor(bool full) {
  if (!windowOpen) {
    return;
  }
  HDC target = GetDC(childWindow);
  // The background has to go down before the controls, which it would otherwise erase. A partial
  // paint skips it and relies on each opaque copy to replace the control's old picture.
  if (full) {
    BitBlt(target, 0, 0, kBackgroundWidth, kBackgroundHeight, backgroundDC, 0, 0, SRCCOPY);
  }
  for (const PanelControl& control : kPanelControls) {
    const int x = control.position.x;
    const int y = control.position.y;
    const float value = edited.parameters().value(control.parameter);
    switch (control.look) {
    case ControlLook::kDigits:
      drawControl(target, x, y, control.parameter, ParameterKind::kKindDigits, control.cells);
      break;
    case ControlLook::kKnob:
      drawControl(target, x, y, control.parameter, ParameterKind::kKindKnob, 0);
      break;
    case ControlLook::kLargeToggle:
      copySprite(target, x, y, spriteDC, largeToggleState(toggleStateFor(value)));
      break;
    case ControlLook::kSmallToggle:
      copySprite(target, x, y, spriteDC, smallToggleState(toggleStateFor(value)));
      break;
    case ControlLook::kTypeIcon:
      copySprite(target, x, y, spriteDC, filterTypeIcon(filterTypeFor(value)));
      break;
    }
  }
  paintScopeArea(target);
  ReleaseDC(childWindow, target);
}

void TriggerEditor::drawControl(HDC target, int x, int y, int parameter, ParameterKind kind, int cells) {
  if (kind == ParameterKind::kKindDigits) {
    drawDigitField(target, x, y, parameter, cells);
  } else if (kind == ParameterKind::kKindKnob) {
    drawKnob(target, x, y, parameter);
  }
}

// The text is composed centred in kDigitScratch and the field's width cut out of its middle, so a
// shorter text stands centred in its field.
void TriggerEditor::drawDigitField(HDC target, int x, int y, int parameter, int cells) {
  const int length = digitFieldText(edited.parameters().value(parameter), digitText);
  copySprite(spriteDC, kDigitScratch.x, kDigitScratch.y, spriteDC, kDigitBlank);
  // A text of 3 characters starts at 216 - 4 * 3 = 204, the same column from which a field of 3
  // cells is cut below.
  const int left = kDigitCentreX - kDigitHalfAdvance * length;
  for (int i = 0; i < length; ++i) {
    if (hasSmallDigit(digitText[i])) { // the '-' has no glyph and stays blank
      copySprite(spriteDC, left + kDigitAdvance * i, kDigitScratch.y, spriteDC, smallDigitCell(digitText[i]));
    }
  }
  const int fieldCells = truncatedWithin(cells, 0, kDigitFieldMaxCells);
  BitBlt(target, x, y, kDigitAdvance * fieldCells, kSmallDigitHeight, spriteDC,
         kDigitCentreX - kDigitHalfAdvance * fieldCells, kDigitScratch.y, SRCCOPY);
}

void TriggerEditor::drawKnob(HDC target, int x, int y, int parameter) {
  const ParameterTable& table = edited.parameters();
  const ArtworkPoint frame =
      knobFramePosition(knobFrameFor(table.value(parameter), table.maximum(parameter)));
  BitBlt(target, x, y, kKnobFrameSize, kKnobFrameSize, spriteDC, frame.x, frame.y, SRCCOPY);
}

void TriggerEditor::paintScopeArea(HDC target) {
  ScopeCapture& capture = edited.display().capture;
  if (capture.scopeRedraw.get() == ScopeRedraw::kRedrawRequested) {
    // The title picture lies in the surface itself, so copying the grid there would destroy it.
    if (capture.scopeMode.get() != ScopeMode::kScopeModeTitle) {
      copySprite(spriteDC, kScopeSurface.x, kScopeSurface.y, spriteDC, kScopeGrid);
      if (capture.scopeMode.get() == ScopeMode::kScopeModeScope) {
        drawScope();
      }
    }
    capture.scopeRedraw.set(ScopeRedraw::kRedrawRebuilt);
  }
  // Also true right after the rebuild above; a flag that was already kRedrawRebuilt gets the copy
  // without new drawing.
  if (capture.scopeRedraw.get() == ScopeRedraw::kRedrawRebuilt) {
    BitBlt(target, kScopeWindow.x, kScopeWindow.y, kScopeSurface.width, kScopeSurface.height, spriteDC,
           kScopeSurface.x, kScopeSurface.y, SRCCOPY);
  }
  capture.scopeRedraw.set(ScopeRedraw::kRedrawNone);
  // This must follow the reset to kRedrawNone, which would otherwise wipe out the new request.
  if (capture.scopeMode.get() == ScopeMode::kScopeModeTitle) {
    capture.requestRedraw(); // the title picture is copied again at every paint
  }
}
