// The 25 parameters: identifiers, the one table of their ranges, kinds, defaults and start values,
// and the table of current values that the engine and the editor read.
#pragma once

#include <cstdint>

enum ParameterId : int {
  kSpare = 0,
  kNote,
  kChannel,
  kLength,
  kScopeTrace,
  kScopeCurve,
  kMute,
  kVelocityGain,
  kThreshold,
  kPeakScan,
  kSlope,
  kHeadroom,
  kInputGain,
  kMonitorMute,
  kMonitorSource,
  kMonitorTrigger,
  kFilterFreq,
  kResonance,
  kFilterType,
  kBlockCount,
  kScopeZoom,
  kFilterMarker,
  kMaskMarker,
  kMaskTime,
  kCurve,
};

constexpr int kParameterCount = 25;
constexpr int kParameterSlots = 200;  // room in the table and in every program record

enum ParameterKind : std::int32_t {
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
  float defaultValue;  // what every program holds after construction
  float startValue;    // the current value right after construction
  ParameterKind kind;
};

// kSpare has no control and nothing reads it; it gets the range 0..1 so that the host's
// normalised view of it is a plain number rather than 0 / 0.
inline constexpr ParameterInfo kParameterInfo[kParameterCount] = {
    {"spare", "", 0, 1, 0, 0, kKindNone},
    {"NOTE", "", 0, 127, 38, 36, kKindDigits},
    {"CHAN.", "", 1, 16, 10, 10, kKindDigits},
    {"LENGTH", "", 1, 100, 24, 24, kKindDigits},
    {"SCOPE T", "", 0, 1, 1, 1, kKindToggle},
    {"SCOPE C", "", 0, 1, 0, 0, kKindToggle},
    {"MUTE", "", 0, 1, 0, 0, kKindToggle},
    {"GAIN", "", 1, 100, 4, 4, kKindKnob},
    {"THRESH", "", 0, 256, 22, 22, kKindKnob},
    {"P.SCAN", "ms", 0, 512, 120, 120, kKindKnob},
    {"SLOPE", "", 0, 100, 23, 23, kKindKnob},
    {"HEADRM", "", 0, 512, 277, 277, kKindKnob},
    {"IN GAIN", "", 0, 100, 3, 3, kKindKnob},
    {"MON M", "", 0, 1, 1, 1, kKindToggle},
    {"MON S", "", 0, 1, 0, 0, kKindToggle},
    {"MON T", "", 0, 1, 0, 0, kKindToggle},
    {"FILTER", "Hz", 20, 20000, 6492, 6492, kKindDigits},
    {"RES", "", 1, 924, 680, 680, kKindKnob},
    {"TYPE", "", 0, 4, 2, 2, kKindDigits},
    {"block", "samples", 0, 1, 0, 0, kKindNone},
    {"zoom", "", 5, 100, 10, 10, kKindNone},
    {"filt mk", "", 0, 191, 61, 61, kKindNone},
    {"mask mk", "", 0, 191, 40, 40, kKindNone},
    {"mask", "ms", 0, 1000, 400, 400, kKindNone},
    {"curve", "", 0, 192, 96, 96, kKindNone},
};

struct ParameterTable {
  float value[kParameterSlots]{};
  float minimum[kParameterSlots]{};
  float maximum[kParameterSlots]{};
  std::int32_t kind[kParameterSlots]{};

  // Ranges, kinds and defaults as every effect starts with them.
  void loadDefaults();
  // The start values, written over the defaults once construction is complete.
  void loadStartValues();
};

constexpr bool isParameterIndex(int index) { return index >= 0 && index < kParameterCount; }
