#include "engine/block_settings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/trigger_filter.h"
#include "engine/velocity_curves.h"
#include "engine/whole_number.h"

namespace {

constexpr double kInputGainPerStep = double(1.9f);
constexpr double kThresholdPerStep = 0.0003;
constexpr double kSlopePerStep = 0.003;
constexpr double kHeadroomPerStep = 0.001;
constexpr double kVelocityGainPerStep = 4.0;
constexpr double kVelocityBase = 127.0;
constexpr double kNoteLengthStep = 250.0;
// Far beyond any note length a host can ask for, and still clear of the int range when added to a
// position in a block.
constexpr double kLongestNoteOff = 1 << 30;
constexpr int kNoteOnStatus = 0x90;
constexpr int kNoteOffStatus = 0x80;
constexpr int kLastChannel = 15;
constexpr int kLastNote = 127;

int filterTypeOf(float type) {
  const int whole = wholeNumber(type);
  return whole >= kFilterHighPass && whole <= kFilterOff ? whole : kFilterOff;
}

MonitorSource monitorSourceOf(float monitorMute, float monitorTrigger) {
  if (monitorMute != 0.0f) {
    return MonitorSource::kSilent;
  }
  return monitorTrigger != 0.0f ? MonitorSource::kRawInput : MonitorSource::kConditioned;
}

} // namespace

float usableValue(const ParameterTable& parameters, int index) {
  const float value = parameters.value(index);
  return std::isfinite(value) ? value : kParameterInfo[index].defaultValue;
}

BlockSettings readBlockSettings(const ParameterTable& parameters, float rateRatio) {
  auto value = [&parameters](int index) { return double(usableValue(parameters, index)); };
  BlockSettings settings{};
  settings.filterType = filterTypeOf(usableValue(parameters, kFilterType));
  settings.inputGain = 1.0 + kInputGainPerStep * value(kInputGain);
  settings.peakScan = wholeNumber(value(kPeakScan));
  settings.maskTime = wholeNumber(value(kMaskTime));
  settings.thresholdLevel = value(kThreshold) * kThresholdPerStep;
  settings.slopeTerm = value(kSlope) * kSlopePerStep;
  settings.slopeLevel = float(settings.slopeTerm);
  // A headroom above its maximum would bring the divisor to 0 or below it and the envelope to
  // infinity; it counts as the maximum.
  const double headroomMaximum = parameters.maximum(kHeadroom);
  const double headroom = std::min(value(kHeadroom), headroomMaximum);
  settings.envelopeDivisor = (headroomMaximum - headroom) * kHeadroomPerStep + 2.0;
  settings.velocityScale = value(kVelocityGain) * kVelocityGainPerStep + kVelocityBase;
  settings.mute = usableValue(parameters, kMute) != 0.0f;
  settings.curve = std::clamp(wholeNumber(value(kCurve)), 0, kCurveCount - 1);
  // Channel and note stay within what a MIDI message can carry.
  const int channel = std::clamp(wholeNumber(value(kChannel) - 1.0), 0, kLastChannel);
  settings.noteOnStatus = std::uint8_t(kNoteOnStatus + channel);
  settings.noteOffStatus = std::uint8_t(kNoteOffStatus + channel);
  settings.note = std::uint8_t(std::clamp(wholeNumber(value(kNote)), 0, kLastNote));
  const double noteOffDelay = value(kLength) * kNoteLengthStep * double(rateRatio);
  settings.noteOffDelay = wholeNumber(std::clamp(noteOffDelay, 0.0, kLongestNoteOff));
  // A zoom of 0 puts every clock outside the capture arrays; NaN says so without a division by 0.
  const double zoom = value(kScopeZoom);
  settings.scopeZoom = zoom != 0.0 ? zoom : std::numeric_limits<double>::quiet_NaN();
  settings.monitor =
      monitorSourceOf(usableValue(parameters, kMonitorMute), usableValue(parameters, kMonitorTrigger));
  return settings;
}
