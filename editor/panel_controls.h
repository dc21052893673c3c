// The panel's controls, each described once: the parameter it shows and edits (whose index is its
// control id in the hit maps), where and how its picture is painted, and the cells in which the
// mouse finds it. The painter, the hit maps and the knob drag all read this one table, and the
// checks below hold it to the parameter table and to the artwork at compile time.
#pragma once

#include "editor/draw/artwork_regions.h"
#include "editor/gesture_codes.h"
#include "editor/hit_maps.h"
#include "parameters/parameter_table.h"

#include <iterator>

enum class ControlLook {
  kDigits,
  kKnob,
  kLargeToggle,
  kSmallToggle,
  kTypeIcon,
};

// A rectangle of 8 x 8-pixel cells.
struct CellRectangle {
  int column;
  int row;
  int columns;
  int rows;

  constexpr ArtworkRegion pixels() const {
    return {column * kCellSize, row * kCellSize, columns * kCellSize, rows * kCellSize};
  }
};

struct PanelControl {
  ParameterId parameter;
  ArtworkPoint position; // the top-left pixel of its picture
  ControlLook look;
  int cells; // digit fields: how many characters they show
  CellRectangle hit;
};

inline constexpr int kDigitAdvance = 7; // a digit field's character pitch in pixels

// The panel's controls in the order they are painted.
inline constexpr PanelControl kPanelControls[] = {
    {kNote, {kNoteField.digits.x, kNoteField.digits.y}, ControlLook::kDigits, 3, {2, 2, 4, 1}},
    {kChannel, {kChannelField.digits.x, kChannelField.digits.y}, ControlLook::kDigits, 3, {7, 2, 4, 1}},
    {kLength, {kLengthField.digits.x, kLengthField.digits.y}, ControlLook::kDigits, 3, {12, 2, 4, 1}},
    {kFilterFreq,
     {kFilterFreqField.digits.x, kFilterFreqField.digits.y},
     ControlLook::kDigits,
     5,
     {13, 20, 5, 1}},
    {kVelocityGain, kKnobRowPositions[0], ControlLook::kKnob, 0, {3, 15, 2, 2}},
    {kThreshold, kKnobRowPositions[1], ControlLook::kKnob, 0, {7, 15, 2, 2}},
    {kPeakScan, kKnobRowPositions[2], ControlLook::kKnob, 0, {12, 15, 2, 2}},
    {kSlope, kKnobRowPositions[3], ControlLook::kKnob, 0, {17, 15, 2, 2}},
    {kHeadroom, kKnobRowPositions[4], ControlLook::kKnob, 0, {22, 15, 2, 2}},
    {kInputGain, kInputGainKnob, ControlLook::kKnob, 0, {4, 20, 2, 2}},
    {kResonance, kResonanceKnob, ControlLook::kKnob, 0, {20, 20, 2, 2}},
    {kMonitorMute, kMonitorToggleCells[0], ControlLook::kLargeToggle, 0, {8, 20, 1, 2}},
    {kMonitorSource, kMonitorToggleCells[1], ControlLook::kLargeToggle, 0, {9, 20, 1, 2}},
    {kMonitorTrigger, kMonitorToggleCells[2], ControlLook::kLargeToggle, 0, {10, 20, 1, 2}},
    {kScopeTrace, kScopeToggleCells[0], ControlLook::kSmallToggle, 0, {18, 2, 1, 1}},
    {kScopeCurve, kScopeToggleCells[1], ControlLook::kSmallToggle, 0, {19, 2, 1, 1}},
    {kMute, kScopeToggleCells[2], ControlLook::kSmallToggle, 0, {20, 2, 1, 1}},
    {kFilterType, {kFilterTypeBox.x, kFilterTypeBox.y}, ControlLook::kTypeIcon, 0, {24, 20, 2, 2}},
};

// The other places the control map knows: the badge, which shows the block count, and the scope.
struct PanelRegion {
  std::uint8_t id;
  CellRectangle hit;
};

inline constexpr PanelRegion kPanelRegions[] = {
    {kControlBadge, {22, 1, 4, 3}},
    {kControlScope, {2, 5, 24, 8}},
};

// The pixels a control's picture covers.
constexpr ArtworkRegion paintedArea(const PanelControl& control) {
  const int x = control.position.x;
  const int y = control.position.y;
  switch (control.look) {
  case ControlLook::kDigits:
    return {x, y, kDigitAdvance * control.cells, kSmallDigitHeight};
  case ControlLook::kKnob:
    return {x, y, kKnobFrameSize, kKnobFrameSize};
  case ControlLook::kLargeToggle:
    return {x, y, kToggleLargeWidth, kToggleLargeHeight};
  case ControlLook::kSmallToggle:
    return {x, y, kToggleSmallWidth, kToggleSmallHeight};
  case ControlLook::kTypeIcon:
    return {x, y, kFilterTypeBox.width, kFilterTypeBox.height};
  }
  return {};
}

// The kind of parameter each look edits: the type box steps like a digit field.
constexpr ParameterKind kindShownBy(ControlLook look) {
  switch (look) {
  case ControlLook::kDigits:
  case ControlLook::kTypeIcon:
    return ParameterKind::kKindDigits;
  case ControlLook::kKnob:
    return ParameterKind::kKindKnob;
  case ControlLook::kLargeToggle:
  case ControlLook::kSmallToggle:
    return ParameterKind::kKindToggle;
  }
  return ParameterKind::kKindNone;
}

// The control of a parameter, or null when the panel has none.
constexpr const PanelControl* panelControlOf(int parameter) {
  for (const PanelControl& control : kPanelControls) {
    if (control.parameter == parameter) {
      return &control;
    }
  }
  return nullptr;
}

namespace panel_checks {

constexpr bool within(ArtworkRegion inner, ArtworkRegion outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
         inner.bottom() <= outer.bottom();
}

constexpr bool overlap(CellRectangle a, CellRectangle b) {
  return a.column < b.column + b.columns && b.column < a.column + a.columns && a.row < b.row + b.rows &&
         b.row < a.row + a.rows;
}

constexpr bool eachLookShowsItsParameterKind() {
  for (const PanelControl& control : kPanelControls) {
    if (!isParameterIndex(control.parameter) ||
        kindShownBy(control.look) != kParameterInfo[control.parameter].kind) {
      return false;
    }
  }
  return true;
}

// The control ids of gestures, 1 to 18, are the parameters with a kind; each has exactly one control.
constexpr bool everyEditableParameterHasOneControl() {
  for (int parameter = 0; parameter < kParameterCount; ++parameter) {
    int controls = 0;
    for (const PanelControl& control : kPanelControls) {
      controls += control.parameter == parameter ? 1 : 0;
    }
    const bool editable = kParameterInfo[parameter].kind != ParameterKind::kKindNone;
    if (controls != (editable ? 1 : 0) || (editable && !isParameterControl(parameter))) {
      return false;
    }
  }
  return true;
}

constexpr bool eachControlIsHitWhereItIsPainted() {
  for (const PanelControl& control : kPanelControls) {
    if (!within(paintedArea(control), control.hit.pixels())) {
      return false;
    }
  }
  return true;
}

// Within the control map and apart from one another, so that the order of filling does not matter.
constexpr bool hitCellsFitAndStayApart() {
  constexpr int kPlaces = std::size(kPanelControls) + std::size(kPanelRegions);
  CellRectangle places[kPlaces]{};
  int count = 0;
  for (const PanelControl& control : kPanelControls) {
    places[count++] = control.hit;
  }
  for (const PanelRegion& region : kPanelRegions) {
    places[count++] = region.hit;
  }
  for (int i = 0; i < kPlaces; ++i) {
    const CellRectangle& a = places[i];
    if (a.column < 0 || a.row < 0 || a.column + a.columns > kControlMapColumns ||
        a.row + a.rows > kControlMapRows) {
      return false;
    }
    for (int j = i + 1; j < kPlaces; ++j) {
      if (overlap(a, places[j])) {
        return false;
      }
    }
  }
  return true;
}

static_assert(eachLookShowsItsParameterKind());
static_assert(everyEditableParameterHasOneControl());
static_assert(eachControlIsHitWhereItIsPainted());
static_assert(hitCellsFitAndStayApart());

} // namespace panel_checks
