// What lies under the pointer: the editor's window is cut into 8 x 8-pixel cells, and two byte maps,
// filled at every open from the panel's controls (editor/panel_controls.h) and the scope's buttons
// below, give the control and the scope button of a cell.
#pragma once

#include <cstdint>

constexpr int kCellSize = 8;

// Control ids: 1 to 18 are the parameter indices of the panel's controls themselves.
constexpr std::uint8_t kControlNone = 0;
constexpr std::uint8_t kControlBadge = 19;
constexpr std::uint8_t kControlScope = 128;

// Scope button ids of page 0.
constexpr std::uint8_t kPageItemScope = 0;
constexpr std::uint8_t kPageItemZoomUp = 1;
constexpr std::uint8_t kPageItemZoomDown = 2;

// The control map: 80 columns of 32 rows of cells, the entry of cell (cx, cy) at cx * 32 + cy.
constexpr int kControlMapColumns = 80;
constexpr int kControlMapRows = 32;
constexpr int kControlMapSize = kControlMapColumns * kControlMapRows;

// The scope button maps: 10 pages of 57 columns of 22 rows; page column c and row r stand for the
// window cell (c + 1, r + 4).
constexpr int kPageCount = 10;
constexpr int kPageColumns = 57;
constexpr int kPageRows = 22;
constexpr int kPageSize = kPageColumns * kPageRows;
constexpr int kPageMapsSize = kPageCount * kPageSize;
constexpr int kPageCellOffsetX = 1;
constexpr int kPageCellOffsetY = 4;

// A byte of 255 where the page belongs ends the scope buttons' table.
constexpr std::uint8_t kLayoutEnd = 255;

// One scope button's rectangle of cells, in page-map coordinates.
struct PageLayoutEntry {
  std::uint8_t page;
  std::uint8_t column;
  std::uint8_t row;
  std::uint8_t columns;
  std::uint8_t rows;
  std::uint8_t id;
};

// The scope's buttons: the two zoom arrows at its top right; the cell between them is plain scope.
inline constexpr PageLayoutEntry kPageLayout[] = {
    {0, 24, 1, 1, 1, kPageItemZoomUp},
    {0, 24, 3, 1, 1, kPageItemZoomDown},
    {kLayoutEnd, 0, 0, 0, 0, 0},
};
