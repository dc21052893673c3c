// The trigger engine: the detector's state between samples (clock, levels, envelope, the pending
// note), the filter and the velocity curves it uses, the display state it leaves for the editor, and
// the block routine that turns the trigger input into notes and the monitor output.
//
// The audio thread alone runs blocks and owns the detector state and the filter's history. The
// host's and the editor's threads reach the engine only through the calls that say so below, which
// write shared words or count requests that the next block applies.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>

#include "engine/block_settings.h"
#include "engine/display_state.h"
#include "engine/note_off_queue.h"
#include "engine/note_output.h"
#include "engine/trigger_filter.h"
#include "engine/velocity_curves.h"
#include "parameters/parameter_table.h"
#include "parameters/shared_word.h"

// The polarity of the strongest detector sample since the last note.
struct PolarityTracker {
  float trackerMax = 0.0f;
  float trackerPolarity = 0.0f; // 1.0: the strongest sample so far was positive
  float trackerResult = 0.0f;
};

// Everything a block advances, on the audio thread only. A block works on its own copy and stores it
// back at its end.
struct DetectorState {
  float previousLevel = 0.0f;
  float peakHold = 0.0f;
  float sampleClock = 31999.0f;
  float previousClock = 32002.0f;
  bool rising = false; // the rectified detector signal rose at the last processed sample
  float triggerMargin = 1.0f;
  std::int32_t sampleIndex = 0;
  float lastPostPeakLevel = 0.0f;
  float triggerLevel = 0.0f;
  bool noteSent = true; // no note is pending
  float clockWrapValue = 0.0f;
  float envelopeBack2 = 0.0f;
  float envelopeBack1 = 0.0f;
  float envelope = 0.0f;
  float monitorHold = 0.0f; // the monitor value of the last processed sample
  PolarityTracker polarityTracker;
};

// What the clock decides for a processed sample, worked out once for a span of clock values
// instead of at every sample: every decision compares the clock's whole part with a whole number,
// so it holds until the clock reaches the next such number.
struct ClockWindows {
  float until = 0.0f;          // the decisions and the column hold while the clock is below this
  float decisionsUntil = 0.0f; // the decisions alone hold while the clock is below this
  bool inPeakScan = false;     // the detector reads the raw input
  bool pastMask = false;       // the envelope candidate goes without the slope
  bool canArm = false;         // past both the mask time and the peak scan
  bool noteDue = false;        // the peak scan has run its length and notes are not muted
  std::int32_t column = -1;    // the capture column placed last, -1 outside the arrays
};

// One block call's buffers; accumulate adds the monitor to the output instead of replacing it.
struct BlockBuffers {
  const float* input;
  float* output;
  std::int32_t frames;
  bool accumulate;
};

struct TriggerEngine : DetectorState {
  TriggerEngine();
  TriggerEngine(const TriggerEngine&) = delete;
  TriggerEngine& operator=(const TriggerEngine&) = delete;

  // Both rate ratios from the host's rate, for the blocks from the next one on; a rate that is not
  // a finite number of 1 Hz or more counts as 44100. Returns the rate used. From the host's thread.
  float setSampleRate(float sampleRate);
  float clockIncrement() const { return sharedClockIncrement.get(); } // clock units per host sample
  // What switching the plug-in on resets: the polarity lamps at once, and from the next block on no
  // note pending and the polarity tracker cleared. From the host's thread.
  void resumeResets();
  // A stepping edit's restart from the next block on: the clock at the given value (kept within the
  // clock's range), the envelope empty. From the editor's thread.
  void restartDetection(float clock);
  // The filter's design, from whichever thread edits, for the blocks from the next one on. A clear
  // of the pass section's history is counted, so that a block running meanwhile on its own copy of
  // the history does not give the old history back over it.
  void designFilter(float frequency, float resonance, float resonanceMaximum, float type, bool typeChanged);
  const SharedFilterDesign& filterDesign() const { return design; }
  // One block call, on the audio thread; returns how many samples went through detection.
  float runBlock(const BlockBuffers& buffers, const ParameterTable& parameters, NoteOutput& notes);
  // A block call that does nothing (switched off, no buffers) still lets its samples pass, so that
  // the note-offs due in them go out at the start of the next block that runs. Audio thread.
  void passFrames(std::int32_t frames);
  int pendingNoteOffCount() const { return pendingNoteOffs.size(); }

  TriggerFilter filter;              // the coefficients of the block running or last run, and the history
  VelocityCurveTable velocityCurves; // never changed after construction
  DisplayState display;

private:
  void applyRequests();
  void applyRequestedRestart();
  void applyPassHistoryClears();
  const BlockSettings& settingsFor(const ParameterTable& parameters, float rateRatio);
  ClockWindows& windowsFor(float clock);
  // No block goes on from the windows the last one left.
  void dropClockWindows() { windowsClock = std::numeric_limits<float>::quiet_NaN(); }

  SharedWord<float> sharedClockIncrement{1.0f};
  SharedFilterDesign design;
  std::uint32_t designsTaken = 0; // audio thread only
  std::atomic<std::uint32_t> resumeRequests{0};
  std::uint32_t resumesApplied = 0; // audio thread only
  std::atomic<std::uint32_t> restartRequests{0};
  std::atomic<float> requestedRestartClock{0.0f};
  std::uint32_t restartsApplied = 0; // audio thread only
  std::atomic<std::uint32_t> passHistoryClears{0};
  std::uint32_t passHistoryClearsApplied = 0; // audio thread only
  // The settings of the last block and the values they were read from (audio thread only).
  BlockSettings settings{};
  float settingsValues[kParameterCount]{};
  float settingsRateRatio = 0.0f; // no block has read any yet
  // The note-offs owed and the absolute position of the next block's first sample (audio thread only).
  NoteOffQueue pendingNoteOffs;
  std::int64_t blockStart = 0;
  // The clock's windows at the end of the last block and the clock they were kept at (audio thread only).
  ClockWindows clockWindows{};
  float windowsClock = 0.0f;
};
