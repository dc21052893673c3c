#include "tools/artwork/knob_frame.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/artwork/palette.h"

namespace {

constexpr double kCentre = kKnobFrameSize / 2.0;
constexpr double kOuterRadius = 7.3;
constexpr double kCapRadius = 5.0;
constexpr int kGripRidges = 14;
constexpr double kBrightest = 240.0;
constexpr int kSamplesPerAxis = 4;

// Grey level of the knob at a point given in polar form; `turn` is the angle measured from the
// pointer, so the grip ridges and the cap's sheen turn with it.
double knobGrey(double radius, double turn, double lightAngle) {
  const double light = std::cos(lightAngle - 1.25 * std::numbers::pi); // lit from the top left
  if (radius > kCapRadius + 0.6) {
    const double ridge = 0.5 + 0.5 * std::cos(turn * kGripRidges);
    const double rim = (radius - kCapRadius) / (kOuterRadius - kCapRadius);
    return std::clamp(138.0 + 62.0 * light + 26.0 * ridge - 36.0 * rim * rim, 60.0, kBrightest);
  }
  if (radius > kCapRadius - 0.4) {
    return 96.0 + 30.0 * light; // the groove between cap and grip
  }
  const double sheen = std::cos(2.0 * turn);
  const double dome = 1.0 - radius / kCapRadius;
  return std::clamp(196.0 + 16.0 * sheen + 30.0 * light * (1.0 - dome) + 14.0 * dome, 60.0, kBrightest);
}

Point pointerDirection(double degreesClockwise) {
  const double angle = degreesClockwise * std::numbers::pi / 180.0;
  return {-std::sin(angle), std::cos(angle)}; // y grows downward: 0 degrees is straight down
}

} // namespace

void drawKnobFrame(Canvas& canvas, ArtworkPoint origin, double degreesClockwise) {
  const double turnOffset = degreesClockwise * std::numbers::pi / 180.0;
  canvas.paint({origin.x, origin.y, kKnobFrameSize, kKnobFrameSize}, [&](int x, int y) {
    double sum = 0.0;
    for (int sy = 0; sy < kSamplesPerAxis; ++sy) {
      for (int sx = 0; sx < kSamplesPerAxis; ++sx) {
        const double dx = x - origin.x + (sx + 0.5) / kSamplesPerAxis - kCentre;
        const double dy = y - origin.y + (sy + 0.5) / kSamplesPerAxis - kCentre;
        const double radius = std::hypot(dx, dy);
        const double screenAngle = std::atan2(dy, dx);
        // Angle of the point clockwise from straight down, less the pointer's own.
        const double turn = std::atan2(-dx, dy) - turnOffset;
        sum += radius <= kOuterRadius ? knobGrey(radius, turn, screenAngle) : kKnobCorner.r;
      }
    }
    const auto grey = static_cast<std::uint8_t>(std::lround(sum / (kSamplesPerAxis * kSamplesPerAxis)));
    return Rgb{grey, grey, grey};
  });
  const Point direction = pointerDirection(degreesClockwise);
  const Point centre{origin.x + kCentre, origin.y + kCentre};
  const ArtworkRegion frame{origin.x, origin.y, kKnobFrameSize, kKnobFrameSize};
  const Point inner{centre.x + direction.x * 3.0, centre.y + direction.y * 3.0};
  const Point outer{centre.x + direction.x * 6.3, centre.y + direction.y * 6.3};
  // A dark groove keeps the pointer visible on the bright side of the knob; its core is pure white
  // and only the fringe is blended, so the pointer's own pixels are plain to find.
  canvas.stroke({inner, outer}, 2.8, Rgb{60, 60, 60}, frame);
  canvas.cover(frame, kWhite, [&](double x, double y) {
    const double distance = segmentDistance({x, y}, inner, outer);
    return distance <= 0.7 ? 1.0 : std::max(0.0, (1.3 - distance) / 0.6 * 0.8);
  });
}
