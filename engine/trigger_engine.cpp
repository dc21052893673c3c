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

// What the clock decides for a processed sample, worked out once for a span of clock values
// instead of at every sample: every decision compares the clock's whole part with a whole number,
// so it holds until the clock reaches the next such number.
struct ClockWindows {
  float until = 0.0f;          // the decisions and the column hold while the clock is below this
  float decisionsUntil = 0.0f; // the decisions alone hold while the clock is below this
  bool inPeakScan = false;     // the detector reads the raw input
  bool pastMask = false;       // the envelope candidate goes without the slope
  bool canArm = false;         // past both the mask time and the peak scan
  bool noteDue = false;        // the peak scan has run its length
  int column = 0;              // the capture column, or one of the two codes below
};

constexpr int kNoColumn = -1;        // outside the capture arrays
constexpr int kColumnPerSample = -2; // a zoom that is not a whole number: worked out at each sample
constexpr double kLargestWholeZoom = 65536.0;
constexpr double kFarClock = 16777216.0; // far beyond every clock, and still a whole float

// One block's run of the sample steps over a copy of the detector state, stored back at the end
// of the block. The filter is the caller's, so that its copy can stay apart in registers.
template <bool kAccumulate> class BlockRun {
public:
  BlockRun(const DetectorState& start, float increment, const BlockSettings& read,
           const VelocityCurveTable& table, ScopeCapture& display, NoteOutput& output)
      : state(start), clockIncrement(increment), settings(read), curves(table), capture(display),
        notes(output), wholeZoom(isWholeZoom(read.scopeZoom)) {}

  // The general path: the pass-over test decides whether the sample goes through detection.
  template <typename Filter> void sample(Filter& filter, float input, float& out) {
    if (wholeClock(state.previousClock) == wholeClock(state.sampleClock)) {
      holdMonitor(out);
      advance();
      return;
    }
    const float x = enteringSample(input);
    detect(x, filter.run(x), out);
  }

  // A processed sample from its input x (already entered) and its filter output.
  void detect(float x, double filtered, float& out) {
    state.previousClock = state.sampleClock;
    if (state.sampleClock >= windows.until) {
      enterWindows();
    }
    const float conditioned = condition(filtered);
    const float detectorSample = windows.inPeakScan ? x : conditioned;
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

  // The block's end: the redraw request raised during the block, once.
  void finish() {
    if (redrawRequested) {
      capture.scopeRedraw = kRedrawRequested;
    }
  }

  DetectorState state;
  float processedCount = 0.0f;

private:
  static bool isWholeZoom(double zoom) {
    return zoom >= 1.0 && zoom <= kLargestWholeZoom && zoom == std::floor(zoom);
  }

  // The decisions for a clock, and the next whole clock value at which one of them, the wrap mark
  // or the cap changes.
  ClockWindows windowsAt(float clock) const {
    const int whole = wholeClock(clock);
    const double peakScan = settings.peakScan;
    const double maskTime = settings.maskTime;
    ClockWindows w;
    w.inPeakScan = whole < settings.peakScan;
    w.pastMask = whole > settings.maskTime;
    w.canArm = w.pastMask && whole > settings.peakScan;
    w.noteDue = whole >= settings.peakScan;
    double until = kFarClock;
    const auto limitTo = [&until, whole](double change) {
      if (change > whole && change < until) {
        until = change;
      }
    };
    limitTo(peakScan);
    limitTo(peakScan + 1.0);
    limitTo(maskTime + 1.0);
    limitTo(kWrapMark);
    limitTo(kClockCap + 1.0);
    w.decisionsUntil = float(until);
    placeColumn(w, clock);
    return w;
  }

  // With a whole zoom the column holds until the clock reaches the next multiple of the zoom.
  void placeColumn(ClockWindows& w, float clock) const {
    w.column = wholeZoom ? columnAt(clock) : kColumnPerSample;
    w.until = w.decisionsUntil;
    if (w.column >= 0) {
      const double columnEnd = (w.column + 1.0) * settings.scopeZoom;
      w.until = columnEnd < w.until ? float(columnEnd) : w.until;
    }
  }

  // Columns outside the capture arrays (a host's zoom below 1) are not written.
  int columnAt(float clock) const {
    const double column = double(clock) / settings.scopeZoom;
    return column > -1.0 && column < kCaptureColumns ? static_cast<int>(column) : kNoColumn;
  }

  // Mostly only the column's span has ended; the decisions, the wrap mark and the cap come less often.
  void enterWindows() {
    if (state.sampleClock < windows.decisionsUntil) {
      placeColumn(windows, state.sampleClock);
      return;
    }
    wrapAndCap();
    windows = windowsAt(state.sampleClock);
  }

  void wrapAndCap() {
    const int clock = wholeClock(state.sampleClock);
    if (clock == kWrapMark) {
      state.clockWrapValue = state.sampleClock;
    }
    if (clock > kClockCap) {
      state.sampleClock = state.previousClock = state.clockWrapValue;
      redrawRequested = true;
    }
  }

  float condition(double filtered) const {
    const double gained =
        settings.inputGain * double(float(filtered + kConditioningOffset)) + kConditioningOffset;
    return float(limitToUnit(gained));
  }

  // Looks for the first sample after a local peak of the rectified detector signal.
  void peakStep(float level) {
    const std::int32_t rises = level > state.previousLevel ? 1 : 0;
    if (state.rising > rises) {
      afterPeak(level);
    }
    state.rising = rises;
    state.previousLevel = level;
  }

  // The previous sample was a peak of height previousLevel; level is the post-peak level.
  void afterPeak(float level) {
    state.peakHold = state.previousLevel > state.peakHold ? state.previousLevel : state.peakHold;
    const double candidate = windows.pastMask ? double(level) : double(level) + settings.slopeTerm;
    const float e = envelopeValue((double(state.envelopeBack2) + double(state.envelopeBack1) + candidate) /
                                  settings.envelopeDivisor);
    state.envelope = e;
    state.triggerLevel = e;
    state.envelopeBack2 = state.envelopeBack1;
    state.envelopeBack1 = e;
    if (windows.canArm && armsHit(level)) {
      arm();
    }
    // The float difference and minimum give the same as comparing the exact difference: rounding
    // keeps the order with the float margin.
    const float distance = state.triggerLevel - level;
    state.triggerMargin = distance < state.triggerMargin ? distance : state.triggerMargin;
    state.lastPostPeakLevel = level;
  }

  // Every comparison is strict; a hit needs some velocity. The clock's part is in canArm.
  bool armsHit(float level) const {
    return state.lastPostPeakLevel<level&& double(level)> settings.thresholdLevel &&
           level > state.triggerLevel && settings.velocityScale * double(state.peakHold) >= 1.0;
  }

  void arm() {
    state.peakHold = 0.0f;
    state.sampleClock = 0.0f;
    state.previousClock = kArmedPreviousClock;
    state.noteSent = 0;
    state.envelope = state.envelopeBack1 = state.envelopeBack2 = settings.slopeLevel;
    redrawRequested = true;
    windows = windowsAt(state.sampleClock);
  }

  void noteStep() {
    if (state.noteSent == 0 && windows.noteDue && !settings.mute) {
      sendNote();
    }
  }

  void sendNote() {
    state.noteSent = 1;
    const int raw = rawVelocityOf(settings.velocityScale * double(state.peakHold));
    state.lastRawVelocity = raw;
    state.lastVelocity = curves[settings.curve][raw];
    redrawRequested = true;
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

  void captureColumn(float level) {
    const int column = windows.column == kColumnPerSample ? columnAt(state.sampleClock) : windows.column;
    if (column >= 0) {
      capture.levelTrace[column] = level;
      capture.envelopeTrace[column] = state.envelope;
    }
  }

  // The float sum is the double sum rounded to float: double holds both addends' sum closely
  // enough that the one rounding decides.
  void relaxMargin() {
    const float relaxed = state.triggerMargin + kMarginRelaxation;
    if (relaxed > 1.0f) {
      state.triggerMargin = 1.0f;
    } else {
      // A plain store on a branch that changes seldom: or-ing into the flag would chain every
      // sample to the one before through memory.
      state.triggerMargin = relaxed;
      redrawRequested = true;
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
  const BlockSettings settings; // a copy: the block's stores cannot reach it
  const VelocityCurveTable& curves;
  ScopeCapture& capture;
  NoteOutput& notes;
  const bool wholeZoom;
  ClockWindows windows; // until 0: the first processed sample works them out
  bool redrawRequested = false;
};

// The block's copy of the filter sections, small enough for the compiler to keep in registers.
// The block's filter type is a template argument, so that only the section it runs takes
// registers in the sample loop.
template <int kFilterType> class BlockFilter {
public:
  explicit BlockFilter(const TriggerFilter& filter) : pass(filter.passSection), notch(filter.notchSection) {}
  double run(float x) { return runSection(kFilterType, pass, notch, x); }
  void giveBack(TriggerFilter& filter) const { filter.takeHistory(pass, notch, kFilterType); }

private:
  PassSection pass;
  NotchSection notch;
};

// At 44100 Hz and below every sample after the first is a processed one: the clock moves on by at
// least one whole unit per sample, even right after a hit or the cap.
bool everySampleProcessed(float clockIncrement) {
  return clockIncrement >= 1.0f && clockIncrement < 1000.0f;
}

template <bool kAccumulate, int kFilterType>
[[gnu::flatten]] float runSamples(DetectorState& state, float clockIncrement, TriggerFilter& filter,
                                  const BlockSettings& settings, const VelocityCurveTable& curves,
                                  ScopeCapture& capture, NoteOutput& notes, const BlockBuffers& buffers) {
  // The filter's copy is apart from the detector's, so that its history can stay in registers
  // whatever the detector keeps in memory.
  BlockFilter<kFilterType> blockFilter(filter);
  BlockRun<kAccumulate> run(state, clockIncrement, settings, curves, capture, notes);
  const float* input = buffers.input;
  float* output = buffers.output;
  const std::int32_t frames = buffers.frames;
  if (everySampleProcessed(clockIncrement) && frames > 1) {
    // The filter runs one sample ahead of the detector, so that its recursion overlaps with the
    // detection of the sample before instead of waiting for it. The first sample can still be
    // passed over (a restart may have set the clock back), so it takes the general path.
    run.sample(blockFilter, input[0], output[0]);
    float x = enteringSample(input[1]);
    double filtered = blockFilter.run(x);
    for (std::int32_t i = 1; i < frames - 1; ++i) {
      const float nextX = enteringSample(input[i + 1]);
      const double nextFiltered = blockFilter.run(nextX);
      run.detect(x, filtered, output[i]);
      x = nextX;
      filtered = nextFiltered;
    }
    run.detect(x, filtered, output[frames - 1]);
  } else {
    for (std::int32_t i = 0; i < frames; ++i) {
      run.sample(blockFilter, input[i], output[i]);
    }
  }
  run.finish();
  state = run.state;
  blockFilter.giveBack(filter);
  return run.processedCount;
}

template <bool kAccumulate>
float runSamplesOfType(DetectorState& state, float clockIncrement, TriggerFilter& filter,
                       const BlockSettings& settings, const VelocityCurveTable& curves, ScopeCapture& capture,
                       NoteOutput& notes, const BlockBuffers& buffers) {
  switch (settings.filterType) {
  case kFilterHighPass:
  case kFilterLowPass:
    return runSamples<kAccumulate, kFilterHighPass>(state, clockIncrement, filter, settings, curves, capture,
                                                    notes, buffers);
  case kFilterBandPass:
    return runSamples<kAccumulate, kFilterBandPass>(state, clockIncrement, filter, settings, curves, capture,
                                                    notes, buffers);
  case kFilterNotch:
    return runSamples<kAccumulate, kFilterNotch>(state, clockIncrement, filter, settings, curves, capture,
                                                 notes, buffers);
  default:
    return runSamples<kAccumulate, kFilterOff>(state, clockIncrement, filter, settings, curves, capture,
                                               notes, buffers);
  }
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

void TriggerEngine::designFilter(float frequency, float resonance, float resonanceMaximum, float type,
                                 bool typeChanged) {
  if (filter.design(frequency, resonance, resonanceMaximum, type, typeChanged)) {
    passHistoryClears.fetch_add(1, std::memory_order_release);
  }
}

// Before a block and after it: a clear counted since the last look may have come in after the
// block took its copy of the history, or even after it gave the copy back, so it is applied (again).
void TriggerEngine::applyPassHistoryClears() {
  const std::uint32_t clears = passHistoryClears.load(std::memory_order_acquire);
  if (clears != passHistoryClearsApplied) {
    passHistoryClearsApplied = clears;
    filter.clearPassHistory();
  }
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
  // The block count is this routine's own result, which no setting is read from; a count that
  // differs from block to block (any rate above 44100 Hz) must not make every block read again.
  settingsValues[kBlockCount] = parameters.value[kBlockCount];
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
  applyPassHistoryClears();
  const float processedCount = buffers.accumulate
                                   ? runSamplesOfType<true>(state, clockIncrement, filter, blockSettings,
                                                            velocityCurves, capture, notes, buffers)
                                   : runSamplesOfType<false>(state, clockIncrement, filter, blockSettings,
                                                             velocityCurves, capture, notes, buffers);
  applyPassHistoryClears();
  return processedCount;
}
