#include "editor/hit_maps.h"

#include "editor/trigger_editor.h"

#include <algorithm>
#include <iterator>

namespace {

bool insideWindow(int x, int y) {
  return x >= 0 && y >= 0 && x < kEditorWidth && y < kEditorHeight;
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

// The scope's cells, where pageItemAt reads the pages, are cells that the pages stand for.
constexpr bool scopeLiesWithinThePages() {
  for (const LayoutEntry* e = kControlLayout; e->column != kLayoutEnd; ++e) {
    if (e->id == kControlScope &&
        (e->column < kPageCellOffsetX || e->column + e->columns > kPageCellOffsetX + kPageColumns ||
         e->row < kPageCellOffsetY || e->row + e->rows > kPageCellOffsetY + kPageRows)) {
      return false;
    }
  }
  return true;
}

static_assert(controlLayoutFits() && pageLayoutFits() && scopeLiesWithinThePages());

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
  // The scope area is where the control map has the scope, which keeps every lookup inside the page.
  if (page < 0 || page >= kPageCount || controlAt(x, y) != kControlScope) {
    return kPageItemScope;
  }
  const int column = x / kCellSize - kPageCellOffsetX;
  const int row = y / kCellSize - kPageCellOffsetY;
  return pageMaps[page * kPageSize + column * kPageRows + row];
}
