#include "editor/hit_maps.h"

#include "editor/trigger_editor.h"

#include <algorithm>
#include <iterator>

namespace {

bool insideWindow(int x, int y) {
  return x >= 0 && y >= 0 && x < kEditorWidth && y < kEditorHeight;
}

// The scope area in client pixels: window cells 2 to 25 across and 5 to 12 down.
bool insideScope(int x, int y) {
  constexpr int kLeft = 2 * kCellSize, kTop = 5 * kCellSize;
  constexpr int kRight = 26 * kCellSize, kBottom = 13 * kCellSize;
  return x >= kLeft && y >= kTop && x < kRight && y < kBottom;
}

// Every rectangle of both tables lies inside its map, so that filling needs no checks.
constexpr bool controlLayoutFits() {
  for (const LayoutEntry* e = kControlLayout; e->column != kLayoutEnd; ++e) {
    if (e->column + e->columns > kControlMapColumns || e->row + e->rows > kControlMapRows) {
      return false;
    }
  }
  return true;
}

constexpr bool pageLayoutFits() {
  for (const PageLayoutEntry* e = kPageLayout; e->page != kLayoutEnd; ++e) {
    if (e->page >= kPageCount || e->column + e->columns > kPageColumns || e->row + e->rows > kPageRows) {
      return false;
    }
  }
  return true;
}

static_assert(controlLayoutFits() && pageLayoutFits());

} // namespace

void TriggerEditor::buildHitMaps() {
  std::fill(std::begin(controlMap), std::end(controlMap), kControlNone);
  std::fill(std::begin(pageMaps), std::end(pageMaps), kPageItemScope);
  for (const LayoutEntry* e = kControlLayout; e->column != kLayoutEnd; ++e) {
    for (int i = 0; i < e->columns; ++i) {
      for (int j = 0; j < e->rows; ++j) {
        controlMap[(e->column + i) * kControlMapRows + e->row + j] = e->id;
      }
    }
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
  if (page < 0 || page >= kPageCount || !insideScope(x, y)) {
    return kPageItemScope;
  }
  const int column = x / kCellSize - kPageCellOffsetX;
  const int row = y / kCellSize - kPageCellOffsetY;
  return pageMaps[page * kPageSize + column * kPageRows + row];
}
