#include "editor/hit_maps.h"

#include "editor/panel_controls.h"
#include "editor/trigger_editor.h"

#include <algorithm>
#include <iterator>

namespace {

bool insideWindow(int x, int y) {
  return x >= 0 && y >= 0 && x < kEditorWidth && y < kEditorHeight;
}

// Every scope button lies inside its page, so that filling needs no checks; the control map's
// rectangles are checked with the panel's controls.
constexpr bool pageLayoutFits() {
  for (const PageLayoutEntry* e = kPageLayout; e->page != kLayoutEnd; ++e) {
    if (e->page >= kPageCount || e->column + e->columns > kPageColumns || e->row + e->rows > kPageRows) {
      return false;
    }
  }
  return true;
}

// The scope's cells, where pageItemAt reads the pages, are cells that the pages stand for.
constexpr bool scopeLiesWithinThePages() {
  for (const PanelRegion& region : kPanelRegions) {
    const CellRectangle& r = region.hit;
    if (region.id == kControlScope &&
        (r.column < kPageCellOffsetX || r.column + r.columns > kPageCellOffsetX + kPageColumns ||
         r.row < kPageCellOffsetY || r.row + r.rows > kPageCellOffsetY + kPageRows)) {
      return false;
    }
  }
  return true;
}

static_assert(pageLayoutFits() && scopeLiesWithinThePages());

void fill(std::uint8_t* map, const CellRectangle& cells, std::uint8_t id) {
  for (int i = 0; i < cells.columns; ++i) {
    for (int j = 0; j < cells.rows; ++j) {
      map[(cells.column + i) * kControlMapRows + cells.row + j] = id;
    }
  }
}

} // namespace

void TriggerEditor::buildHitMaps() {
  std::fill(std::begin(controlMap), std::end(controlMap), kControlNone);
  std::fill(std::begin(pageMaps), std::end(pageMaps), kPageItemScope);
  for (const PanelControl& control : kPanelControls) {
    fill(controlMap, control.hit, static_cast<std::uint8_t>(control.parameter));
  }
  for (const PanelRegion& region : kPanelRegions) {
    fill(controlMap, region.hit, region.id);
  }
  for (const PageLayoutEntry* e = kPageLayout; e->page != kLayoutEnd; ++e) {
    for (int i = 0; i < e->columns; ++i) {
      for (int j = 0; j < e->rows; ++j) {
        pageMaps[e->page * kPageSize + (e->column + i) * kPageRows + e->row + j] = e->id;
      }
    }
  }
}

std::uint8_t TriggerEditor::controlAt(int x, int y) const {
  if (!insideWindow(x, y)) {
    return kControlNone;
  }
  return controlMap[(x / kCellSize) * kControlMapRows + y / kCellSize];
}

std::uint8_t TriggerEditor::pageItemAt(int page, int x, int y) const {
  // The scope area is where the control map has the scope, which keeps every lookup inside the page.
  if (page < 0 || page >= kPageCount || controlAt(x, y) != kControlScope) {
    return kPageItemScope;
  }
  const int column = x / kCellSize - kPageCellOffsetX;
  const int row = y / kCellSize - kPageCellOffsetY;
  return pageMaps[page * kPageSize + column * kPageRows + row];
}
