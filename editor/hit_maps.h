// What lies under the pointer: the editor's window is cut into 8 x 8-pixel cells, and two byte maps,
// filled from the layout tables below at every open, give the control and the scope button of a cell.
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

// A byte of 255 where the column (or the page) belongs ends a layout table.
constexpr std::uint8_t kLayoutEnd = 255;

// One control's rectangle of cells.
struct LayoutEntry {
  std::uint8_t column;
  std::uint8_t row;
  std::uint8_t columns;
  std::uint8_t rows;
  std::uint8_t id;
};

// One scope button's rectangle of cells, in page-map coordinates.
struct PageLayoutEntry {
  std::uint8_t page;
  std::uint8_t column;
  std::uint8_t row;
  std::uint8_t columns;
  std::uint8_t rows;
  std::uint8_t id;
};

// The panel's controls, in the order they are filled.
inline constexpr LayoutEntry kControlLayout[] = {
    {2, 2, 4, 1, 1},    // NOTE digit field
    {7, 2, 4, 1, 2},    // CHAN. digit field
    {12, 2, 4, 1, 3},   // LENGTH digit field
    {18, 2, 1, 1, 4},   // T toggle
    {19, 2, 1, 1, 5},   // C toggle
    {20, 2, 1, 1, 6},   // M toggle
    {3, 15, 2, 2, 7},   // GAIN knob
    {7, 15, 2, 2, 8},   // THRESH knob
    {12, 15, 2, 2, 9},  // P.SCAN knob
    {17, 15, 2, 2, 10}, // SLOPE knob
    {22, 15, 2, 2, 11}, // HEADROOM knob
    {4, 20, 2, 2, 12},  // IN GAIN knob
    {8, 20, 1, 2, 13},  // monitor M toggle
    {9, 20, 1, 2, 14},  // monitor S toggle
    {10, 20, 1, 2, 15}, // monitor T toggle
    {13, 20, 5, 1, 16}, // FILTER HZ digit field
    {20, 20, 2, 2, 17}, // RES knob
    {24, 20, 2, 2, 18}, // TYPE box
    {22, 1, 4, 3, kControlBadge},
    {2, 5, 24, 8, kControlScope},
    {kLayoutEnd, 0, 0, 0, 0},
};

// The scope's buttons: the two zoom arrows at its top right; the cell between them is plain scope.
inline constexpr PageLayoutEntry kPageLayout[] = {
    {0, 24, 1, 1, 1, kPageItemZoomUp},
    {0, 24, 3, 1, 1, kPageItemZoomDown},
    {kLayoutEnd, 0, 0, 0, 0, 0},
};
