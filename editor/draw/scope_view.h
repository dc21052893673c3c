// The scope picture: the trace view (level, envelope, peak-scan colouring, markers, margin bar) or
// the curve view (the velocity curve against a straight line, the last stroke on it), and over
// either the readout, the velocity bar, the zoom arrows and the lamps. drawScope itself is a member
// of TriggerEditor; it draws on kScopeSurface and nowhere else.
#pragma once

#include "editor/draw/artwork_regions.h"

inline constexpr int kScopeColumns = 192;
inline constexpr int kScopeRows = 64;
inline constexpr int kScopeBottomRow = kScopeRows - 1;
// Where the curve view's raw velocity 0 and the velocity bar's velocity 0 lie.
inline constexpr int kVelocityAxisX = 32;
// The readout is centred on this column, in rows 8 to 24.
inline constexpr int kReadoutCentreX = 136;
inline constexpr int kReadoutTop = 8;

// Left edge of a readout text of `length` glyphs: centred, or moved left as far as it takes for the
// last glyph to end at the scope's right edge.
int readoutLeft(int length);
