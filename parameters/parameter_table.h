// The 25 parameters: identifiers, the one table of their ranges, kinds, defaults and start values,
// and the table of current values that the engine, the editor and the host all read.
#pragma once

#include <cstdint>

#include "parameters/shared_word.h"

// A parameter's index in the table, as the host numbers it.
using ParameterId = int;

inline constexpr ParameterId kSpare = 0;
inline constexpr ParameterId kNote = 1;
inline constexpr ParameterId kChannel = 2;
inline constexpr ParameterId kLength = 3;
inline constexpr ParameterId kScopeTrace = 4;
inline constexpr ParameterId kScopeCurve = 5;
inline constexpr ParameterId kMute = 6;
inline constexpr ParameterId kVelocityGain = 7;
inline constexpr ParameterId kThreshold = 8;
inline constexpr ParameterId kPeakScan = 9;
inline constexpr ParameterId kSlope = 10;
inline constexpr ParameterId kHeadroom = 11;
inline constexpr ParameterId kInputGain = 12;
inline constexpr ParameterId kMonitorMute = 13;
inline constexpr ParameterId kMonitorSource = 14;
inline constexpr ParameterId kMonitorTrigger = 15;
inline constexpr ParameterId kFilterFreq = 16;
inline constexpr ParameterId kResonance = 17;
inline constexpr ParameterId kFilterType = 18;
inline constexpr ParameterId kBlockCount = 19;
inline constexpr ParameterId kScopeZoom = 20;
inline constexpr ParameterId kFilterMarker = 21;
inline constexpr ParameterId kMaskMarker = 22;
inline constexpr ParameterId kMaskTime = 23;
inline constexpr ParameterId kCurve = 24;

inline constexpr int kParameterCount = 25;
inline constexpr int kParameterSlots = 200; // room in the table and in every program record

enum class ParameterKind : std::int32_t {
  kKindNone = 0,
  kKindDigits = 2,
  kKindKnob = 3,
  kKindToggle = 4,
};

struct ParameterInfo {
  // The name hosts show, at most 7 characters (a host's name buffer holds 8 bytes): the word printed
  // on the panel, shortened where it does not fit, a one-letter toggle named with its row or spelt
  // out, and a short name where the panel has none.
  const char* label;
  const char* unit; // the unit of the value as the panel shows it, or empty
  float minimum;
  float maximum;
  float defaultValue; // what every program holds after construction
  float startValue;   // the current value right after construction
  ParameterKind kind;
};

// kSpare has no control and nothing reads it; it gets the range 0..1 so that the host's
// normalised view of it is a plain number rather than 0 / 0.
inline constexpr ParameterInfo kParameterInfo[kParameterCount] = {
    {"spare", "", 0, 1, 0, 0, ParameterKind::kKindNone},
    {"NOTE", "", 0, 127, 38, 36, ParameterKind::kKindDigits},
    {"CHAN.", "", 1, 16, 10, 10, ParameterKind::kKindDigits},
    {"LENGTH", "", 1, 100, 24, 24, ParameterKind::kKindDigits},
    {"SCOPE T", "", 0, 1, 1, 1, ParameterKind::kKindToggle},
    {"SCOPE C", "", 0, 1, 0, 0, ParameterKind::kKindToggle},
    {"MUTE", "", 0, 1, 0, 0, ParameterKind::kKindToggle},
    {"GAIN", "", 1, 100, 4, 4, ParameterKind::kKindKnob},
    {"THRESH", "", 0, 256, 22, 22, ParameterKind::kKindKnob},
    {"P.SCAN", "ms", 0, 512, 120, 120, ParameterKind::kKindKnob},
    {"SLOPE", "", 0, 100, 23, 23, ParameterKind::kKindKnob},
    {"HEADRM", "", 0, 512, 277, 277, ParameterKind::kKindKnob},
    {"IN GAIN", "", 0, 100, 3, 3, ParameterKind::kKindKnob},
    {"MON M", "", 0, 1, 1, 1, ParameterKind::kKindToggle},
    {"MON S", "", 0, 1, 0, 0, ParameterKind::kKindToggle},
    {"MON T", "", 0, 1, 0, 0, ParameterKind::kKindToggle},
    {"FILTER", "Hz", 20, 20000, 6492, 6492, ParameterKind::kKindDigits},
    {"RES", "", 1, 924, 680, 680, ParameterKind::kKindKnob},
    {"TYPE", "", 0, 4, 2, 2, ParameterKind::kKindDigits},
    {"block", "samples", 0, 1, 0, 0, ParameterKind::kKindNone},
    {"zoom", "", 5, 100, 10, 10, ParameterKind::kKindNone},
    {"filt mk", "", 0, 191, 61, 61, ParameterKind::kKindNone},
    {"mask mk", "", 0, 191, 40, 40, ParameterKind::kKindNone},
    {"mask", "ms", 0, 1000, 400, 400, ParameterKind::kKindNone},
    {"curve", "", 0, 192, 96, 96, ParameterKind::kKindNone},
};

constexpr bool isParameterIndex(int index) {
  return index >= 0 && index < kParameterCount;
}

// The current values in plain units, with the ranges and kinds they were loaded with. The host,
// the editor and the audio thread all read and write the values at any time, each a shared word:
// a block or a picture may mix values from before and after a change, and the next one puts it
// right. The ranges and kinds are written only before the effect is handed out.
class ParameterTable {
public:
  // Ranges, kinds and defaults as every effect starts with them.
  void loadDefaults();
  // The start values, written over the defaults once construction is complete.
  void loadStartValues();

  float value(int index) const { return values[index].get(); }
  void setValue(int index, float value) { values[index].set(value); }
  float minimum(int index) const { return minimums[index]; }
  float maximum(int index) const { return maximums[index]; }
  ParameterKind kind(int index) const { return kinds[index]; }

private:
  SharedWord<float> values[kParameterSlots];
  float minimums[kParameterSlots]{};
  float maximums[kParameterSlots]{};
  ParameterKind kinds[kParameterSlots]{};
};
