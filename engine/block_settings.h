// What one block of the detector reads from the parameter table, taken once at the start of the
// block and already in the form the sample steps use. A value the host or the editor changes during
// a block is read by the next block.
#pragma once

#include <cstdint>

#include "parameters/parameter_table.h"

enum class MonitorSource : std::uint8_t {
  kSilent,      // the monitor is muted
  kRawInput,    // the trigger input as it arrives
  kConditioned, // the filtered, gained and limited signal
};

struct BlockSettings {
  int filterType;         // 0..4; values outside the types run as 4, no filter
  double inputGain;       // 1 + 1.9 x kInputGain
  int peakScan;           // whole clock units of the peak-scan window
  int maskTime;           // whole clock units of the lock-out after a hit
  double thresholdLevel;  // the level a hit must exceed
  double slopeTerm;       // added to the envelope candidate inside the mask time
  float slopeLevel;       // the envelope a hit restarts from
  double envelopeDivisor; // (headroom maximum - kHeadroom) x 0.001 + 2
  double velocityScale;   // raw velocity per unit of peak
  bool mute;              // notes are held back, detection goes on
  int curve;              // 0..192
  std::uint8_t noteOnStatus;
  std::uint8_t noteOffStatus;
  std::uint8_t note;
  std::int32_t noteOffDelay; // samples from a note-on to its note-off, at the host's rate
  double scopeZoom;          // clock units per capture column; NaN when no column can be written
  MonitorSource monitor;
};

// The value as the engine uses it: a value that is not a finite number reads as the parameter's
// default, so that no NaN or infinity from a host reaches the signal path.
float usableValue(const ParameterTable& parameters, int index);

BlockSettings readBlockSettings(const ParameterTable& parameters, float rateRatio);
