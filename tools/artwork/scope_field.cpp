/*
 * Computes the scope's background colour pixel by pixel. The bare field is kept apart from the
 * grid so that other drawings can take its colour at a scope position without the lines.
 */
#include "tools/artwork/scope_field.h"

#include <algorithm>
#include <cmath>

#include "tools/artwork/palette.h"

namespace {

constexpr int kGridStep = 8;

} // namespace

Rgb scopeFieldColour(int x, int y) {
  const double dx = (x + 0.5 - kScopeSurface.width / 2.0) / (kScopeSurface.width / 2.0);
  const double dy = (y + 0.5 - kScopeSurface.height / 2.0) / (kScopeSurface.height / 2.0);
  // Offsets run from about -1 to 1 on both axes; in the corners the squared distance times 0.75
  // passes 1 and is clamped to the edge colour.
  const double distance = std::sqrt(dx * dx * 0.8 + dy * dy * 1.1);
  return mix(kFieldCentre, kFieldEdge, std::clamp(distance * distance * 0.75, 0.0, 1.0));
}

void drawScopeField(Canvas& canvas, ArtworkPoint origin) {
  canvas.paint({origin.x, origin.y, kScopeSurface.width, kScopeSurface.height}, [origin](int x, int y) {
    const int column = x - origin.x;
    const int row = y - origin.y;
    const Rgb field = scopeFieldColour(column, row);
    // Counted from the origin, so the grid moves with the field.
    const bool onLine = column % kGridStep == 0 || row % kGridStep == 0;
    return onLine ? mix(field, kGridLine, 0.42) : field;
  });
}
