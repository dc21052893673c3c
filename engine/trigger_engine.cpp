#include "engine/trigger_engine.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/block_settings.h"

namespace {

constexpr int kWrapMark = 31500;                // the clock's whole part where the wrap value is remembered
constexpr int kClockCap = 32000;                // past this the clock returns to the wrap value
constexpr float kArmedPreviousClock = 32002.0f; // makes the sample after a hit a processed one
constexpr float kPastEveryWindow = 32001.0f;
constexpr double kConditioningOffset = 0.0000000000001;
constexpr float kMarginRelaxation = 0.000002f;
constexpr int kLastRawVelocity = 127;
constexpr float kDefaultSampleRate = 44100.0f;
constexpr float kClockRate = 44100.0f;
constexpr float kLowestSampleRate = 1.0f;
// Entering samples beyond this (120 dB over full scale) are limited to it, so that nothing the
// detector computes from the raw input can overflow.
constexpr float kInputLimit = 1e6f;
constexpr double kFloatLimit = std::numeric_limits<float>::max();

static_assert(std::atomic<std::uint32_t>::is_always_lock_free && std::atomic<float>::is_always_lock_free);

// Where the signal enters: a sample that is not a finite number counts as silence.
inline float enteringSample(float x) {
  if (std::fabs(x) <= kInputLimit) {
    return x;
  }
  return std::isfinite(x) ? std::copysign(kInputLimit, x) : 0.0f;
}

// The clock is kept between 0 and a little over the cap, so the plain conversion is safe.
inline int wholeClock(float clock) {
  return static_cast<int>(clock);
}

// Limits to -1..+1; a NaN (from a filter that a host's values made unstable) counts as silence.
// Written as two selects, so that a signal beyond full scale costs no mispredicted branch.
inline double limitToUnit(double value) {
  const double low = value < -1.0 ? -1.0 : value;
  const double limited = low > 1.0 ? 1.0 : low;
  return limited == limited ? limited : 0.0;
}

// Keeps an envelope value finite, so that it recovers once the values that drove it there change.
inline float envelopeValue(double value) {
  return float(value > kFloatLimit ? kFloatLimit : (value < -kFloatLimit ? -kFloatLimit : value));
}

inline int rawVelocityOf(double scaledPeak) {
  if (!(scaledPeak > 0.0)) {
    return 0;
  }
  return scaledPeak >= kLastRawVelocity ? kLastRawVelocity : static_cast<int>(scaledPeak);
}

// One block's run of the sample steps over a copy of the detector state.
template <bool kAccumulate> class BlockRun {
public:
  BlockRun(const DetectorState& start, float increment, TriggerFilter& trigger, const BlockSettings& read,
           const VelocityCurveTable& table, ScopeCapture& display, NoteOutput& output)
      : state(start), clockIncrement(increment), filter(trigger), settings(read), curves(table),
        capture(display), notes(output) {}

  // The general path: the pass-over test decides whether the sample goes through detection.
  void sample(float input, float& out) {
    if (wholeClock(state.previousClock) == wholeClock(state.sampleClock)) {
      holdMonitor(out);
      advance();
      return;
    }
    const float x = enteringSample(input);
    detect(x, runFilter(x), out);
  }

  double runFilter(float x) { return filter.run(x, settings.filterType); }

  // A processed sample from its input x (already entered) and its filter output.
  void detect(float x, double filtered, float& out) {
    state.previousClock = state.sampleClock;
    wrapAndCap();
    const float conditioned = condition(filtered);
    const float detectorSample = wholeClock(state.sampleClock) < settings.peakScan ? x : conditioned;
    state.polarityTracker.track(detectorSample);
    const float level = std::fabs(detectorSample);
    peakStep(level);
    noteStep();
    captureColumn(level);
    relaxMargin();
    processedCount += 1.0f;
    writeMonitor(out, x, conditioned);
    advance();
  }

  DetectorState state;
  float processedCount = 0.0f;

private:
  void wrapAndCap() {
    const int clock = wholeClock(state.sampleClock);
    if (clock == kWrapMark) {
      state.clockWrapValue = state.sampleClock;
    }
    if (clock > kClockCap) {
      state.sampleClock = state.previousClock = state.clockWrapValue;
      capture.scopeRedraw = kRedrawRequested;
    }
  }

  float condition(double filtered) const {
    const double gained =
        settings.inputGain * double(float(filtered + kConditioningOffset)) + kConditioningOffset;
    return float(limitToUnit(gained));
  }

  // Looks for the first sample after a local peak of the rectified detector signal.
  void peakStep(float level) {
    if (level > state.previousLevel) {
      state.rising = 1;
    } else {
      if (state.rising == 1) {
        afterPeak(level);
      }
      state.rising = 0;
    }
    state.previousLevel = level;
  }

  // The previous sample was a peak of height previousLevel; level is the post-peak level.
  void afterPeak(float level) {
    if (state.peakHold < state.previousLevel) {
      state.peakHold = state.previousLevel;
    }
    const int clock = wholeClock(state.sampleClock);
    const double candidate = clock > settings.maskTime ? double(level) : double(level) + settings.slopeTerm;
    const float e = envelopeValue((double(state.envelopeBack2) + double(state.envelopeBack1) + candidate) /
                                  settings.envelopeDivisor);
    state.envelope = e;
    state.triggerLevel = e;
    state.envelopeBack2 = state.envelopeBack1;
    state.envelopeBack1 = e;
    if (armsHit(level, clock)) {
      arm();
    }
    const double distance = double(state.triggerLevel) - double(level);
    if (distance < double(state.triggerMargin)) {
      state.triggerMargin = float(distance);
    }
    state.lastPostPeakLevel = level;
  }

  // Every comparison is strict; a hit needs some velocity.
  bool armsHit(float level, int clock) const {
    return state.lastPostPeakLevel<level&& double(level)> settings.thresholdLevel &&
           clock > settings.maskTime && clock > settings.peakScan && level > state.triggerLevel &&
           settings.velocityScale * double(state.peakHold) >= 1.0;
  }

  void arm() {
    state.peakHold = 0.0f;
    state.sampleClock = 0.0f;
    state.previousClock = kArmedPreviousClock;
    state.noteSent = 0;
    state.envelope = state.envelopeBack1 = state.envelopeBack2 = settings.slopeLevel;
    capture.scopeRedraw = kRedrawRequested;
  }

  void noteStep() {
    if (!settings.mute && wholeClock(state.sampleClock) >= settings.peakScan && state.noteSent == 0) {
      sendNote();
    }
  }

  void sendNote() {
    state.noteSent = 1;
    const int raw = rawVelocityOf(settings.velocityScale * double(state.peakHold));
    state.lastRawVelocity = raw;
    state.lastVelocity = curves[settings.curve][raw];
    capture.scopeRedraw = kRedrawRequested;
    capture.scopeMode = kScopeModeScope;
    state.hitIndicators[0] = state.polarityTracker.trackerResult;
    state.polarityTracker.trackerMax = 0.0f;
    const std::uint8_t velocity = std::uint8_t(state.lastVelocity);
    notes.sendMidiMessage({state.sampleIndex, settings.noteOnStatus, settings.note, velocity});
    notes.sendMidiMessage({noteOffFrames(), settings.noteOffStatus, settings.note, 0});
  }

  std::int32_t noteOffFrames() const {
    const std::int64_t frames = std::int64_t(state.sampleIndex) + settings.noteOffDelay;
    return frames > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                             : std::int32_t(frames);
  }

  // Columns outside the capture arrays (a host's zoom below 1) are not written.
  void captureColumn(float level) {
    const double column = double(state.sampleClock) / settings.scopeZoom;
    if (column > -1.0 && column < kCaptureColumns) {
      const int c = static_cast<int>(column);
      capture.levelTrace[c] = level;
      capture.envelopeTrace[c] = state.envelope;
    }
  }

  void relaxMargin() {
    const float relaxed = float(double(state.triggerMargin) + double(kMarginRelaxation));
    if (relaxed > 1.0f) {
      state.triggerMargin = 1.0f;
    } else {
      state.triggerMargin = relaxed;
      capture.scopeRedraw = kRedrawRequested;
    }
  }

  void writeMonitor(float& out, float x, float conditioned) {
    switch (settings.monitor) {
    case MonitorSource::kSilent:
      state.monitorHold = 0.0f;
      silence(out);
      return;
    case MonitorSource::kRawInput:
      state.monitorHold = x;
      break;
    case MonitorSource::kConditioned:
      state.monitorHold = conditioned;
      break;
    }
    put(out, state.monitorHold);
  }

  // A sample the detector passes over repeats the monitor value of the last processed one.
  void holdMonitor(float& out) {
    if (settings.monitor == MonitorSource::kSilent) {
      silence(out);
    } else {
      put(out, state.monitorHold);
    }
  }

  static void put(float& out, float value) {
    if constexpr (kAccumulate) {
      out += value;
    } else {
      out = value;
    }
  }

  static void silence(float& out) {
    if constexpr (!kAccumulate) {
      out = 0.0f;
    }
  }

  void advance() {
    state.sampleClock += clockIncrement;
    ++state.sampleIndex;
  }

  const float clockIncrement;
  TriggerFilter& filter;
  const BlockSettings& settings;
  const VelocityCurveTable& curves;
  ScopeCapture& capture;
  NoteOutput& notes;
};

// At 44100 Hz and below every sample after the first is a processed one: the clock moves on by at
// least one whole unit per sample, even right after a hit or the cap.
bool everySampleProcessed(float clockIncrement) {
  return clockIncrement >= 1.0f && clockIncrement < 1000.0f;
}

template <bool kAccumulate>
[[gnu::flatten]] float runSamples(DetectorState& state, float clockIncrement, TriggerFilter& filter,
                                  const BlockSettings& settings, const VelocityCurveTable& curves,
                                  ScopeCapture& capture, NoteOutput& notes, const BlockBuffers& buffers) {
  BlockRun<kAccumulate> run(state, clockIncrement, filter, settings, curves, capture, notes);
  const float* input = buffers.input;
  float* output = buffers.output;
  const std::int32_t frames = buffers.frames;
  if (everySampleProcessed(clockIncrement) && frames > 1) {
    // The filter runs one sample ahead of the detector, so that its recursion overlaps with the
    // detection of the sample before instead of waiting for it. The first sample can still be
    // passed over (a restart may have set the clock back), so it takes the general path.
    run.sample(input[0], output[0]);
    float x = enteringSample(input[1]);
    double filtered = run.runFilter(x);
    for (std::int32_t i = 1; i < frames - 1; ++i) {
      const float nextX = enteringSample(input[i + 1]);
      const double nextFiltered = run.runFilter(nextX);
      run.detect(x, filtered, output[i]);
      x = nextX;
      filtered = nextFiltered;
    }
    run.detect(x, filtered, output[frames - 1]);
  } else {
    for (std::int32_t i = 0; i < frames; ++i) {
      run.sample(input[i], output[i]);
    }
  }
  state = run.state;
  return run.processedCount;
}

float boundedClock(float clock) {
  if (!(clock >= 0.0f)) {
    return clock < 0.0f ? 0.0f : kPastEveryWindow;
  }
  return clock < kPastEveryWindow ? clock : kPastEveryWindow;
}

} // namespace

TriggerEngine::TriggerEngine() {
  buildVelocityCurves(velocityCurves);
}

float TriggerEngine::setSampleRate(float sampleRate) {
  const float rate =
      std::isfinite(sampleRate) && sampleRate >= kLowestSampleRate ? sampleRate : kDefaultSampleRate;
  clockIncrement = kClockRate / rate;
  rateRatio = rate / kClockRate;
  return rate;
}

void TriggerEngine::resumeResets() {
  noteSent = 1;
  polarityTracker = PolarityTracker{};
  for (float& indicator : hitIndicators) {
    indicator = 0.0f;
  }
}

void TriggerEngine::restartDetection(float clock) {
  const float start = boundedClock(clock);
  sampleClock = start;
  envelope = envelopeBack1 = envelopeBack2 = 0.0f;
  requestedRestartClock.store(start, std::memory_order_relaxed);
  restartRequests.fetch_add(1, std::memory_order_release);
}

void TriggerEngine::applyRequestedRestart() {
  const std::uint32_t requests = restartRequests.load(std::memory_order_acquire);
  if (requests != restartsApplied) {
    restartsApplied = requests;
    sampleClock = requestedRestartClock.load(std::memory_order_relaxed);
    envelope = envelopeBack1 = envelopeBack2 = 0.0f;
  }
}

// The table is read again only when one of its values differs from those the last settings came
// from. The values are copied before they are read: a change in between makes the next block read
// them once more, so no change is lost.
const BlockSettings& TriggerEngine::settingsFor(const ParameterTable& parameters) {
  if (std::memcmp(settingsValues, parameters.value, sizeof settingsValues) != 0 ||
      settingsRateRatio != rateRatio) {
    std::memcpy(settingsValues, parameters.value, sizeof settingsValues);
    settingsRateRatio = rateRatio;
    settings = readBlockSettings(parameters, rateRatio);
  }
  return settings;
}

float TriggerEngine::runBlock(const BlockBuffers& buffers, const ParameterTable& parameters,
                              ScopeCapture& capture, NoteOutput& notes) {
  sampleIndex = 0;
  filter.clearNonFiniteHistory();
  applyRequestedRestart();
  const BlockSettings& blockSettings = settingsFor(parameters);
  DetectorState& state = *this;
  if (buffers.accumulate) {
    return runSamples<true>(state, clockIncrement, filter, blockSettings, velocityCurves, capture, notes,
                            buffers);
  }
  return runSamples<false>(state, clockIncrement, filter, blockSettings, velocityCurves, capture, notes,
                           buffers);
}
