#include "engine/trigger_engine.h"

#include <emmintrin.h>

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
// Written with the SSE minimum and maximum, so that a signal beyond full scale costs no
// mispredicted branch: for a number they give the same as the comparisons, and a NaN, which they
// would turn into -1, is cleared by the mask of ordered values.
inline double limitToUnit(double value) {
  const __m128d v = _mm_set_sd(value);
  const __m128d limited = _mm_min_sd(_mm_max_sd(v, _mm_set_sd(-1.0)), _mm_set_sd(1.0));
  return _mm_cvtsd_f64(_mm_and_pd(limited, _mm_cmpord_sd(v, v)));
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

constexpr int kNoColumn = -1; // outside the capture arrays
constexpr double kLargestWholeZoom = 65536.0;
constexpr double kFarClock = 16777216.0; // far beyond every clock, and still a whole float

// The fields that every processed sample reads and writes, as locals of the block loop whose
// address never leaves it, so that the compiler can hold them in registers. The fields that only a
// peak or a hit touch stay in the block's copy of the state, in memory: there are too few registers
// for all of them beside the filter's. The rare steps take the locals by value and give them back.
struct SampleFields {
  float sampleClock;
  float previousClock;
  float previousLevel;
  bool rising;
  float triggerMargin;
  float trackerMax;
  bool noteSent;
  std::int32_t sampleIndex;
  float monitorHold;
  std::int32_t processedCount = 0; // a whole count beside the clock's floats: it takes no float register
  bool redrawRequested = false;
};

// The count as the float that adding 1 for each sample gives: exact up to 2^24, which it then keeps.
float floatCount(std::int32_t count) {
  constexpr std::int32_t kLastExactCount = 1 << 24;
  return float(count < kLastExactCount ? count : kLastExactCount);
}

SampleFields sampleFieldsOf(const DetectorState& s) {
  return {s.sampleClock, s.previousClock, s.previousLevel,
          s.rising,      s.triggerMargin, s.polarityTracker.trackerMax,
          s.noteSent,    s.sampleIndex,   s.monitorHold};
}

void storeSampleFields(DetectorState& s, const SampleFields& f) {
  s.sampleClock = f.sampleClock;
  s.previousClock = f.previousClock;
  s.previousLevel = f.previousLevel;
  s.rising = f.rising;
  s.triggerMargin = f.triggerMargin;
  s.polarityTracker.trackerMax = f.trackerMax;
  s.noteSent = f.noteSent;
  s.sampleIndex = f.sampleIndex;
  s.monitorHold = f.monitorHold;
}

// A sample as it enters and as the filter and the conditioning leave it.
struct FilteredSample {
  float x;
  float conditioned;
};

inline float monitorValue(MonitorSource source, FilteredSample sample) {
  switch (source) {
  case MonitorSource::kRawInput:
    return sample.x;
  case MonitorSource::kConditioned:
    return sample.conditioned;
  default:
    return 0.0f;
  }
}

// One block's run of the sample steps over a copy of the detector state, given back at the end of
// the block. The filter is the caller's, so that its copy can stay apart in registers.
template <bool kAccumulate> class BlockRun {
public:
  BlockRun(const DetectorState& start, const ClockWindows& startWindows, float increment,
           const BlockSettings& read, const VelocityCurveTable& table, DisplayState& shown,
           NoteSender& output)
      : state(start), clockIncrement(increment), settings(read), curves(table), display(shown), notes(output),
        wholeZoom(isWholeZoom(read.scopeZoom)), windows(startWindows) {
    aimSlots(windows.column);
  }

  // The general path: the pass-over test decides whether the sample goes through detection.
  template <typename Filter> void sample(SampleFields& f, Filter& filter, float input, float& out) {
    if (wholeClock(f.previousClock) == wholeClock(f.sampleClock)) {
      holdMonitor(f, out);
      advance(f);
      return;
    }
    const FilteredSample entered = filtered(filter, input);
    detect(f, entered);
    writeMonitor(f, out, entered);
  }

  // The part of a processed sample that does not depend on the detector: the filter and the
  // conditioning.
  template <typename Filter> FilteredSample filtered(Filter& filter, float input) const {
    const float x = enteringSample(input);
    return {x, condition(filter.run(x))};
  }

  float condition(double filtered) const {
    const double gained =
        settings.inputGain * double(float(filtered + kConditioningOffset)) + kConditioningOffset;
    return float(limitToUnit(gained));
  }

  // The detector's part of a processed sample.
  void detect(SampleFields& f, FilteredSample entered) {
    const float x = entered.x;
    const float conditioned = entered.conditioned;
    f.previousClock = f.sampleClock;
    if (f.sampleClock >= windows.until) {
      if (f.sampleClock >= windows.decisionsUntil) {
        f = withDecisions(f);
      }
      placeColumn(f.sampleClock);
    }
    const float detectorSample = windows.inPeakScan ? x : conditioned;
    const float level = std::fabs(detectorSample);
    trackPolarity(f, detectorSample, level);
    peakStep(f, level);
    if (!f.noteSent & windows.noteDue) {
      f = withNoteSent(f);
    }
    levelSlot->set(level);
    envelopeSlot->set(state.envelope);
    relaxMargin(f);
    ++f.processedCount;
    advance(f);
  }

  // The monitor of a processed sample for a source known in advance, which leaves the held value
  // to the caller.
  template <MonitorSource kMonitor> static void writeMonitor(float& out, FilteredSample sample) {
    if constexpr (kMonitor == MonitorSource::kSilent) {
      silence(out);
    } else {
      put(out, monitorValue(kMonitor, sample));
    }
  }

  // The block's end: the margin reached and the redraw request raised during the block, once, for
  // the editor, and the state reached.
  DetectorState finish(const SampleFields& f) {
    display.triggerMargin.set(f.triggerMargin);
    if (f.redrawRequested) {
      display.capture.requestRedraw();
    }
    DetectorState end = state;
    storeSampleFields(end, f);
    return end;
  }

  const ClockWindows& windowsReached() const { return windows; }

private:
  static bool isWholeZoom(double zoom) {
    return zoom >= 1.0 && zoom <= kLargestWholeZoom && zoom == std::floor(zoom);
  }

  // The decisions for a clock, and the next whole clock value at which one of them, the wrap mark
  // or the cap changes.
  void decideAt(float clock) {
    const int whole = wholeClock(clock);
    const double peakScan = settings.peakScan;
    const double maskTime = settings.maskTime;
    windows.inPeakScan = whole < settings.peakScan;
    windows.pastMask = whole > settings.maskTime;
    windows.canArm = windows.pastMask && whole > settings.peakScan;
    windows.noteDue = whole >= settings.peakScan && !settings.mute;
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
    windows.decisionsUntil = float(until);
  }

  // With a whole zoom the column holds until the clock reaches the next multiple of the zoom; with
  // any other, the next processed sample places it again.
  void placeColumn(float clock) {
    const int column = columnAt(clock);
    windows.column = column;
    aimSlots(column);
    if (!wholeZoom) {
      windows.until = clock;
      return;
    }
    windows.until = windows.decisionsUntil;
    if (column >= 0) {
      const double columnEnd = (column + 1.0) * settings.scopeZoom;
      windows.until = columnEnd < windows.until ? float(columnEnd) : windows.until;
    }
  }

  void aimSlots(int column) {
    levelSlot = column >= 0 ? &display.capture.levelTrace[column] : &unwritten[0];
    envelopeSlot = column >= 0 ? &display.capture.envelopeTrace[column] : &unwritten[1];
  }

  // Columns outside the capture arrays (a host's zoom below 1) are not written.
  int columnAt(float clock) const {
    const double column = double(clock) / settings.scopeZoom;
    return column > -1.0 && column < kCaptureColumns ? static_cast<int>(column) : kNoColumn;
  }

  // Past the decisions' span: the wrap mark or the cap may have come, then new decisions.
  [[gnu::cold, gnu::noinline]] SampleFields withDecisions(SampleFields f) {
    const int clock = wholeClock(f.sampleClock);
    if (clock == kWrapMark) {
      state.clockWrapValue = f.sampleClock;
    }
    if (clock > kClockCap) {
      f.sampleClock = f.previousClock = state.clockWrapValue;
      f.redrawRequested = true;
    }
    decideAt(f.sampleClock);
    return f;
  }

  // The polarity of the strongest detector sample since the last note, and what it was before the
  // latest rise of that maximum.
  void trackPolarity(SampleFields& f, float detectorSample, float level) {
    PolarityTracker& tracker = state.polarityTracker;
    if (level > f.trackerMax) {
      f.trackerMax = level;
      tracker.trackerPolarity = detectorSample >= 0.0f ? 1.0f : 0.0f;
    } else {
      tracker.trackerResult = tracker.trackerPolarity;
    }
  }

  // Looks for the first sample after a local peak of the rectified detector signal.
  void peakStep(SampleFields& f, float level) {
    const bool rises = level > f.previousLevel;
    // One compare of the two flags: "rising && !rises" branches on each, and on a noisy signal
    // neither branch can be predicted.
    if (f.rising > rises) {
      afterPeak(f, level);
    }
    f.rising = rises;
    f.previousLevel = level;
  }

  // The previous sample was a peak of height previousLevel; level is the post-peak level.
  void afterPeak(SampleFields& f, float level) {
    DetectorState& s = state;
    s.peakHold = f.previousLevel > s.peakHold ? f.previousLevel : s.peakHold;
    const double candidate = windows.pastMask ? double(level) : double(level) + settings.slopeTerm;
    const float e = envelopeValue((double(s.envelopeBack2) + double(s.envelopeBack1) + candidate) /
                                  settings.envelopeDivisor);
    s.envelope = e;
    s.triggerLevel = e;
    s.envelopeBack2 = s.envelopeBack1;
    s.envelopeBack1 = e;
    if (windows.canArm && armsHit(level)) {
      f = withHitArmed(f);
    }
    // The float difference and minimum give the same as comparing the exact difference: rounding
    // keeps the order with the float margin.
    const float distance = s.triggerLevel - level;
    f.triggerMargin = distance < f.triggerMargin ? distance : f.triggerMargin;
    s.lastPostPeakLevel = level;
  }

  // Every comparison is strict; a hit needs some velocity. The clock's part is in canArm. The
  // comparisons are counted, not chained: on a noisy input each one alone is often met, and a chain
  // of branches would be mispredicted, while all of them together seldom are.
  bool armsHit(float level) const {
    const int met = int(state.lastPostPeakLevel < level) + int(double(level) > settings.thresholdLevel) +
                    int(level > state.triggerLevel) +
                    int(settings.velocityScale * double(state.peakHold) >= 1.0);
    return met == 4;
  }

  [[gnu::cold, gnu::noinline]] SampleFields withHitArmed(SampleFields f) {
    state.peakHold = 0.0f;
    f.sampleClock = 0.0f;
    f.previousClock = kArmedPreviousClock;
    f.noteSent = false;
    state.envelope = state.envelopeBack1 = state.envelopeBack2 = settings.slopeLevel;
    f.redrawRequested = true;
    decideAt(f.sampleClock);
    placeColumn(f.sampleClock);
    return f;
  }

  [[gnu::cold, gnu::noinline]] SampleFields withNoteSent(SampleFields f) {
    f.noteSent = true;
    const int raw = rawVelocityOf(settings.velocityScale * double(state.peakHold));
    const std::int32_t curved = curves[settings.curve][raw];
    display.lastRawVelocity.set(raw);
    display.lastVelocity.set(curved);
    f.redrawRequested = true;
    display.capture.scopeMode.set(ScopeMode::kScopeModeScope);
    display.hitIndicators[0].set(state.polarityTracker.trackerResult);
    f.trackerMax = 0.0f;
    const std::uint8_t velocity = std::uint8_t(curved);
    notes.sendNote({f.sampleIndex, settings.noteOnStatus, settings.note, velocity}, settings.noteOffStatus,
                   settings.noteOffDelay);
    return f;
  }

  // The float sum is the double sum rounded to float: double holds both addends' sum closely
  // enough that the one rounding decides.
  static void relaxMargin(SampleFields& f) {
    const float relaxed = f.triggerMargin + kMarginRelaxation;
    if (relaxed > 1.0f) {
      f.triggerMargin = 1.0f;
    } else {
      f.triggerMargin = relaxed;
      f.redrawRequested = true;
    }
  }

  void writeMonitor(SampleFields& f, float& out, FilteredSample sample) const {
    f.monitorHold = monitorValue(settings.monitor, sample);
    holdMonitor(f, out);
  }

  // A sample the detector passes over repeats the monitor value of the last processed one.
  void holdMonitor(const SampleFields& f, float& out) const {
    if (settings.monitor == MonitorSource::kSilent) {
      silence(out);
    } else {
      put(out, f.monitorHold);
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

  void advance(SampleFields& f) const {
    f.sampleClock += clockIncrement;
    ++f.sampleIndex;
  }

  DetectorState state; // the fields apart from the sample fields
  const float clockIncrement;
  const BlockSettings settings; // a copy: the block's stores cannot reach it
  const VelocityCurveTable& curves;
  DisplayState& display;
  NoteSender& notes;
  const bool wholeZoom;
  ClockWindows windows;
  // Where the current column's level and envelope go; outside the arrays, into unwritten.
  SharedWord<float>* levelSlot;
  SharedWord<float>* envelopeSlot;
  SharedWord<float> unwritten[2];
};

// The block's copy of the filter sections, small enough for the compiler to keep in registers.
// The block's filter type is a template argument, so that only the section it runs takes
// registers in the sample loop.
template <int kFilterType> class BlockFilter {
public:
  explicit BlockFilter(const TriggerFilter& filter)
      : pass(filter.passSection.withHistoryAs<double>()), notch(filter.notchSection.withHistoryAs<double>()) {
  }
  double run(float x) { return runSection(kFilterType, pass, notch, x); }
  void giveBack(TriggerFilter& filter) const {
    filter.takeHistory(pass.withHistoryAs<float>(), notch.withHistoryAs<float>(), kFilterType);
  }

private:
  PassSectionOf<double> pass;
  NotchSectionOf<double> notch;
};

// At 44100 Hz and below every sample after the first is a processed one: the clock moves on by at
// least one whole unit per sample, even right after a hit or the cap.
bool everySampleProcessed(float clockIncrement) {
  return clockIncrement >= 1.0f && clockIncrement < 1000.0f;
}

// How far the filter runs ahead of the detector, and how far the conditioning follows the filter.
constexpr std::int32_t kFilterLead = 4;
constexpr std::int32_t kConditioningLag = 2;

// The samples between the filter and the detector, in memory: as locals they would take registers
// from the detector.
class SamplesAhead {
public:
  void enter(std::int32_t i, float x, double filtered) {
    entered[slot(i)] = x;
    filterOutput[slot(i)] = filtered;
  }
  void condition(std::int32_t i, float value) { conditioned[slot(i)] = value; }
  double filtered(std::int32_t i) const { return filterOutput[slot(i)]; }
  FilteredSample at(std::int32_t i) const { return {entered[slot(i)], conditioned[slot(i)]}; }

private:
  static constexpr std::int32_t kSlots = 8; // a power of 2 above the lead
  static std::int32_t slot(std::int32_t i) { return i % kSlots; }

  float entered[kSlots];
  double filterOutput[kSlots];
  float conditioned[kSlots];
};

// The samples after the first of a block in which every sample is processed, for the block's
// monitor source, in three stages a few samples apart: the filter, the conditioning and the
// detector. The filter's recursion then overlaps with the detection of the samples before, and a
// mispredicted branch of the detector neither waits for the filter nor throws its work away. The
// conditioning follows the filter two samples later, so that each turn of the loop ends about when
// its filter step does: a turn that waits for its conditioning as well would keep more turns in
// the processor's reorder buffer than it holds.
template <MonitorSource kMonitor, bool kAccumulate, typename Filter>
void runProcessedSamples(BlockRun<kAccumulate>& run, SampleFields& fields, Filter& filter,
                         const BlockBuffers& buffers) {
  const float* input = buffers.input;
  float* output = buffers.output;
  const std::int32_t frames = buffers.frames;
  SamplesAhead ahead;
  const auto filterStep = [&](std::int32_t i) {
    const float x = enteringSample(input[i]);
    ahead.enter(i, x, filter.run(x));
  };
  const auto conditioningStep = [&](std::int32_t i) { ahead.condition(i, run.condition(ahead.filtered(i))); };
  const auto detectorStep = [&](std::int32_t i) {
    const FilteredSample sample = ahead.at(i);
    run.detect(fields, sample);
    run.template writeMonitor<kMonitor>(output[i], sample);
  };
  for (std::int32_t i = 1; i <= kFilterLead; ++i) {
    filterStep(i);
  }
  for (std::int32_t i = 1; i <= kFilterLead - kConditioningLag; ++i) {
    conditioningStep(i);
  }
  std::int32_t i = 1;
  for (; i < frames - kFilterLead; ++i) {
    filterStep(i + kFilterLead);
    conditioningStep(i + kFilterLead - kConditioningLag);
    detectorStep(i);
  }
  for (; i < frames; ++i) {
    if (i + kFilterLead - kConditioningLag < frames) {
      conditioningStep(i + kFilterLead - kConditioningLag);
    }
    detectorStep(i);
  }
  fields.monitorHold = monitorValue(kMonitor, ahead.at(frames - 1));
}

template <bool kAccumulate, int kFilterType>
[[gnu::flatten]] float runSamples(DetectorState& state, ClockWindows& windows, float clockIncrement,
                                  TriggerFilter& filter, const BlockSettings& settings,
                                  const VelocityCurveTable& curves, DisplayState& display, NoteSender& notes,
                                  const BlockBuffers& buffers) {
  // The filter's copy is apart from the detector's, so that its history can stay in registers
  // whatever the detector keeps in memory.
  BlockFilter<kFilterType> blockFilter(filter);
  BlockRun<kAccumulate> run(state, windows, clockIncrement, settings, curves, display, notes);
  SampleFields fields = sampleFieldsOf(state);
  const float* input = buffers.input;
  float* output = buffers.output;
  const std::int32_t frames = buffers.frames;
  if (everySampleProcessed(clockIncrement) && frames > kFilterLead) {
    // The first sample can still be passed over (a restart may have set the clock back), so it
    // takes the general path.
    run.sample(fields, blockFilter, input[0], output[0]);
    switch (settings.monitor) {
    case MonitorSource::kSilent:
      runProcessedSamples<MonitorSource::kSilent>(run, fields, blockFilter, buffers);
      break;
    case MonitorSource::kRawInput:
      runProcessedSamples<MonitorSource::kRawInput>(run, fields, blockFilter, buffers);
      break;
    case MonitorSource::kConditioned:
      runProcessedSamples<MonitorSource::kConditioned>(run, fields, blockFilter, buffers);
      break;
    }
  } else {
    for (std::int32_t i = 0; i < frames; ++i) {
      run.sample(fields, blockFilter, input[i], output[i]);
    }
  }
  state = run.finish(fields);
  windows = run.windowsReached();
  blockFilter.giveBack(filter);
  return floatCount(fields.processedCount);
}

template <bool kAccumulate>
float runSamplesOfType(DetectorState& state, ClockWindows& windows, float clockIncrement,
                       TriggerFilter& filter, const BlockSettings& settings, const VelocityCurveTable& curves,
                       DisplayState& display, NoteSender& notes, const BlockBuffers& buffers) {
  switch (settings.filterType) {
  case kFilterHighPass:
  case kFilterLowPass:
    return runSamples<kAccumulate, kFilterHighPass>(state, windows, clockIncrement, filter, settings, curves,
                                                    display, notes, buffers);
  case kFilterBandPass:
    return runSamples<kAccumulate, kFilterBandPass>(state, windows, clockIncrement, filter, settings, curves,
                                                    display, notes, buffers);
  case kFilterNotch:
    return runSamples<kAccumulate, kFilterNotch>(state, windows, clockIncrement, filter, settings, curves,
                                                 display, notes, buffers);
  default:
    return runSamples<kAccumulate, kFilterOff>(state, windows, clockIncrement, filter, settings, curves,
                                               display, notes, buffers);
  }
}

// Values are compared as bits: a NaN the host set stays equal to itself.
std::uint32_t bitsOf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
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
  sharedClockIncrement.set(kClockRate / rate);
  display.rateRatio.set(rate / kClockRate);
  display.sampleRate.set(rate);
  return rate;
}

void TriggerEngine::resumeResets() {
  for (SharedWord<float>& indicator : display.hitIndicators) {
    indicator.set(0.0f);
  }
  resumeRequests.fetch_add(1, std::memory_order_release);
}

void TriggerEngine::restartDetection(float clock) {
  requestedRestartClock.store(boundedClock(clock), std::memory_order_relaxed);
  restartRequests.fetch_add(1, std::memory_order_release);
}

void TriggerEngine::designFilter(float frequency, float resonance, float resonanceMaximum, float type,
                                 bool typeChanged) {
  if (design.design(frequency, resonance, resonanceMaximum, type, typeChanged)) {
    passHistoryClears.fetch_add(1, std::memory_order_release);
  }
}

// What the other threads asked for since the last block, before this one reads anything.
void TriggerEngine::applyRequests() {
  const std::uint32_t designs = design.designCount();
  if (designs != designsTaken) {
    designsTaken = designs;
    design.copyTo(filter);
  }
  const std::uint32_t resumes = resumeRequests.load(std::memory_order_acquire);
  if (resumes != resumesApplied) {
    resumesApplied = resumes;
    noteSent = true;
    polarityTracker = PolarityTracker{};
  }
  applyRequestedRestart();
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
    // The clock may now stand where the last block ended by chance; its windows still go.
    dropClockWindows();
  }
}

// The table is read again only when one of its values differs from those the last settings came
// from. The values are copied before they are read: a change in between makes the next block read
// them once more, so no change is lost.
const BlockSettings& TriggerEngine::settingsFor(const ParameterTable& parameters, float rateRatio) {
  // The block count is this routine's own result, which no setting is read from; a count that
  // differs from block to block (any rate above 44100 Hz) must not make every block read again.
  settingsValues[kBlockCount] = parameters.value(kBlockCount);
  std::uint32_t differences = 0;
#pragma GCC unroll 25 // a load, an exclusive or and an or for each value, at every block
  for (int i = 0; i < kParameterCount; ++i) {
    differences |= bitsOf(parameters.value(i)) ^ bitsOf(settingsValues[i]);
  }
  if (differences != 0 || settingsRateRatio != rateRatio) {
    for (int i = 0; i < kParameterCount; ++i) {
      settingsValues[i] = parameters.value(i);
    }
    settingsRateRatio = rateRatio;
    settings = readBlockSettings(parameters, rateRatio);
    dropClockWindows();
  }
  return settings;
}

// The windows the last block ended with hold for a block that goes on from the clock it ended at,
// as if the two blocks were one; any other clock (a restart, a clock set from outside) or new
// settings start from none, which the first processed sample works out.
ClockWindows& TriggerEngine::windowsFor(float clock) {
  if (!(clock == windowsClock)) {
    clockWindows = ClockWindows{};
  }
  return clockWindows;
}

float TriggerEngine::runBlock(const BlockBuffers& buffers, const ParameterTable& parameters,
                              NoteOutput& output) {
  sampleIndex = 0;
  NoteSender notes(output, pendingNoteOffs, blockStart);
  applyRequests();
  filter.clearNonFiniteHistory();
  const float increment = clockIncrement();
  const BlockSettings& blockSettings = settingsFor(parameters, display.rateRatio.get());
  DetectorState& state = *this;
  applyPassHistoryClears();
  ClockWindows& windows = windowsFor(sampleClock);
  const float processedCount = buffers.accumulate
                                   ? runSamplesOfType<true>(state, windows, increment, filter, blockSettings,
                                                            velocityCurves, display, notes, buffers)
                                   : runSamplesOfType<false>(state, windows, increment, filter, blockSettings,
                                                             velocityCurves, display, notes, buffers);
  windowsClock = sampleClock;
  applyPassHistoryClears();
  notes.finishBlock(buffers.frames);
  passFrames(buffers.frames);
  return processedCount;
}

void TriggerEngine::passFrames(std::int32_t frames) {
  if (frames > 0) {
    blockStart += frames;
  }
}
