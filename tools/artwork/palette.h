// The artwork's named colours, in one table: those the editor's pictures rely on and those more than
// one drawing uses. The shades of a single gradient stay beside the drawing they belong to.
#pragma once

#include "tools/canvas/canvas.h"

inline constexpr Rgb kWhite{255, 255, 255};

// The panel.
inline constexpr Rgb kMetal{192, 195, 199};
inline constexpr Rgb kLabelInk{28, 30, 36};
inline constexpr Rgb kBevelLight{246, 247, 249};
inline constexpr Rgb kBevelShadow{112, 115, 121};
inline constexpr Rgb kOuterEdge{18, 20, 24};
inline constexpr Rgb kKnobRing{48, 48, 48};
// The digit fields' recesses and the blank digits the editor copies onto them: one colour, so that
// a field shows no edge round its digits.
inline constexpr Rgb kDigitBlue{16, 51, 86};

// The scope's field and its grid, in the title picture too.
inline constexpr Rgb kFieldCentre{22, 66, 116};
inline constexpr Rgb kFieldEdge{5, 20, 44};
inline constexpr Rgb kGridLine{78, 128, 190};

// The sprite sheet: its ground, where nothing is drawn, and what the scope and the controls copy.
inline constexpr Rgb kSpriteGround{66, 129, 140};
inline constexpr Rgb kYellow{255, 255, 0};
inline constexpr Rgb kCurveRed{200, 0, 37};
inline constexpr Rgb kCurveColumnDark{0, 20, 31};
inline constexpr Rgb kLabelYellow{250, 224, 40};
inline constexpr Rgb kLabelWhite{236, 242, 250};
inline constexpr Rgb kArrowGrey{205, 212, 222};
inline constexpr Rgb kIconYellow{215, 210, 48};
inline constexpr Rgb kLcdInk{175, 188, 160};
inline constexpr Rgb kLcdTop{9, 101, 137};
inline constexpr Rgb kLcdBottom{6, 73, 106};
// The knob frames' square, outside the knob.
inline constexpr Rgb kKnobCorner{38, 38, 38};
