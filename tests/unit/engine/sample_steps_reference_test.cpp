// The block routine against a plain reading of the sample steps kept here: one sample at a time,
// the clock's whole part and the capture column worked out afresh at every sample, every sum in
// double. Long random signals in random blocks, with random settings, filter designs and stepping
// restarts between the blocks, must give the same notes, the same monitor bits, the same capture
// arrays and the same engine state after every block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "engine/block_settings.h"
#include "engine/whole_number.h"
#include "tests/unit/engine/engine_rig.h"

namespace {

// When the clock's whole part equals the mark, its value is kept; once it exceeds the cap, the
// clock goes back to the kept value. With steps of 1 it runs to 32001 and resumes at 31500, so a
// long silence does not reopen the scan and mask windows near 0.
constexpr int kWrapMark = 31500;
constexpr int kClockCap = 32000;

// Takes the same blocks and settings as the engine and is compared with it after each one. The
// steps and the note-off list are written out here, but filter.run is TriggerFilter's own, so the
// filter's formulas are not checked independently.
struct Reference {
  DetectorState state;
  TriggerFilter filter;
  std::unique_ptr<DisplayState> display = std::make_unique<DisplayState>();
  // Bound to the object that display owns, so display must stay declared before it.
  ScopeCapture& capture = display->capture;
  MessageRecorder notes;
  float processedCount = 0.0f;
  // The note-offs owed, earliest first, and where the current block starts.
  std::vector<PendingNoteOff> owed;
  std::int64_t blockStart = 0;

  // NaN fails the first comparison as well, so both it and the infinities end as 0, while a finite
  // -3e7 becomes -1e6.
  static float entering(float x) {
    if (std::fabs(x) <= 1e6f) {
      return x;
    }
    return std::isfinite(x) ? std::copysign(1e6f, x) : 0.0f;
  }

  void runBlock(const float* input, float* output, int frames, bool accumulate, const BlockSettings& settings,
                float clockIncrement, const VelocityCurveTable& curves) {
    state.sampleIndex = 0;
    filter.clearNonFiniteHistory();
    processedCount = 0.0f;
    for (int i = 0; i < frames; ++i) {
      sample(input[i], output[i], accumulate, settings, clockIncrement, curves);
    }
    if (frames > 0) {
      // During the block, note-offs go out only ahead of a note-on, so those still due are sent
      // here. blockStart moves afterwards because their delta frames count from the old start.
      sendOwedBefore(blockStart + frames);
      blockStart += frames;
    }
  }

  void sample(float input, float& out, bool accumulate, const BlockSettings& s, float clockIncrement,
              const VelocityCurveTable& curves) {
    DetectorState& d = state;
    // The detector runs once per whole clock value. With an increment of 0.5, clocks 10.0 and 10.5
    // share the value 10, so the second sample skips the steps and just repeats the held monitor
    // value.
    if (int(d.previousClock) != int(d.sampleClock)) {
      const float x = entering(input);
      d.previousClock = d.sampleClock;
      if (int(d.sampleClock) == kWrapMark) {
        d.clockWrapValue = d.sampleClock;
      }
      if (int(d.sampleClock) > kClockCap) {
        // Both clocks take the kept value, so this sample counts as the one processed for it, and
        // the steps below already work with the clock set back.
        d.sampleClock = d.previousClock = d.clockWrapValue;
        capture.scopeRedraw.set(ScopeRedraw::kRedrawRequested);
      }
      const double f = filter.run(x, s.filterType);
      // The inner cast to float belongs to the result: leaving it out would change the last bits.
      // With a filter output of 0 and a gain of 1, silence comes out as 2e-13, not 0.
      double gained = s.inputGain * double(float(f + 0.0000000000001)) + 0.0000000000001;
      // NaN is tested first because it fails both range comparisons and would otherwise pass
      // through.
      gained = gained != gained ? 0.0 : (gained > 1.0 ? 1.0 : (gained < -1.0 ? -1.0 : gained));
      const float conditioned = float(gained);
      // During the peak scan the detector reads the input before filter and gain, so the level may
      // exceed 1; afterwards it reads the conditioned sample, which is limited to 1.
      const float detectorSample = int(d.sampleClock) < s.peakScan ? x : conditioned;
      track(detectorSample);
      const float level = std::fabs(detectorSample);
      // Must come before noteStep: with a peak scan of 0, a hit armed here sends its note in the
      // same sample, with raw velocity 0 because peakHold has just been cleared.
      peakStep(level, s);
      noteStep(s, curves);
      const double column = double(d.sampleClock) / s.scopeZoom;
      // Tested as a double, since converting an out-of-range value or NaN to int is undefined. The
      // lower bound is -1 because the conversion cuts toward zero: clock 2 at zoom -3 gives -0.67,
      // which is column 0.
      if (column > -1.0 && column < kCaptureColumns) {
        capture.levelTrace[int(column)].set(level);
        capture.envelopeTrace[int(column)].set(d.envelope);
      }
      // At this rate the margin needs about half a million processed samples to climb from 0 to 1,
      // asking for a redraw at each until it passes 1.
      const float relaxed = float(double(d.triggerMargin) + double(0.000002f));
      if (relaxed > 1.0f) {
        d.triggerMargin = 1.0f;
      } else {
        d.triggerMargin = relaxed;
        capture.scopeRedraw.set(ScopeRedraw::kRedrawRequested);
      }
      processedCount += 1.0f;
      d.monitorHold = s.monitor == MonitorSource::kSilent
                          ? 0.0f
                          : (s.monitor == MonitorSource::kRawInput ? x : conditioned);
    }
    // Runs for skipped samples too. A silent monitor leaves an accumulating host buffer as it was
    // and clears a replacing one.
    if (s.monitor == MonitorSource::kSilent) {
      out = accumulate ? out : 0.0f;
    } else {
      out = accumulate ? out + d.monitorHold : d.monitorHold;
    }
    d.sampleClock = d.sampleClock + clockIncrement;
    d.sampleIndex += 1;
  }

  // Follows the strongest sample since the last note. A new maximum stores its sign, but
  // trackerResult takes it over only at the next sample that is no stronger, so a note sent on the
  // maximum itself still reports the earlier sign.
  void track(float s) {
    PolarityTracker& t = state.polarityTracker;
    if (std::fabs(s) > t.trackerMax) {
      t.trackerMax = std::fabs(s);
      t.trackerPolarity = s >= 0.0f ? 1.0f : 0.0f;
    } else {
      t.trackerResult = t.trackerPolarity;
    }
  }

  // A climbing level only marks the rise; the first sample that does not climb closes the peak.
  // For levels 0.2, 0.5, 0.4 the peak 0.5 goes to peakHold when 0.4 arrives, and 0.4 is the
  // post-peak level that the arming conditions judge. Equal levels count as not climbing.
  void peakStep(float level, const BlockSettings& s) {
    DetectorState& d = state;
    if (level > d.previousLevel) {
      d.rising = true;
      d.previousLevel = level;
      return;
    }
    if (d.rising) {
      if (d.peakHold < d.previousLevel) {
        d.peakHold = d.previousLevel;
      }
      const int clock = int(d.sampleClock);
      // Inside the mask time the slope term lifts the envelope. Just after a hit with slope term
      // and starting values of 0.069, a level of 0 and a divisor of 2.235 give 0.207 / 2.235,
      // about 0.0926.
      const double candidate = clock > s.maskTime ? double(level) : double(level) + s.slopeTerm;
      double e = (double(d.envelopeBack2) + double(d.envelopeBack1) + candidate) / s.envelopeDivisor;
      const double largest = std::numeric_limits<float>::max();
      // Converting a double beyond float's range is undefined, and an infinite envelope would
      // carry over into the following sums.
      e = e > largest ? largest : (e < -largest ? -largest : e);
      d.envelope = d.triggerLevel = float(e);
      d.envelopeBack2 = d.envelopeBack1;
      d.envelopeBack1 = float(e);
      // The level must beat the previous post-peak level, so a steadily decaying stroke does not
      // arm again, and the envelope just computed from it. The last condition asks for some
      // velocity: at a scale of 143 a peak of 0.01 gives 1.43 and passes, 0.005 gives 0.715 and
      // does not. Mute is not asked here; it only holds back the note.
      if (d.lastPostPeakLevel<level&& double(level)> s.thresholdLevel && clock > s.maskTime &&
          clock > s.peakScan && level > d.triggerLevel && wholeNumber(s.velocityScale * d.peakHold) > 0) {
        // Forgets the arming peak, so the velocity comes from peaks that close after this sample.
        d.peakHold = 0.0f;
        d.sampleClock = 0.0f;
        // The restarted clock cannot have this whole part, so the next sample is processed even if
        // the clock has only reached 0.5.
        d.previousClock = 32002.0f;
        d.noteSent = false;
        d.envelope = d.envelopeBack1 = d.envelopeBack2 = s.slopeLevel;
        capture.scopeRedraw.set(ScopeRedraw::kRedrawRequested);
      }
      // Keeps the smallest distance seen. The restart above leaves triggerLevel alone, so a hit
      // still measures against the level it crossed and makes the margin negative.
      if (double(d.triggerLevel) - double(level) < double(d.triggerMargin)) {
        d.triggerMargin = float(double(d.triggerLevel) - double(level));
      }
      d.lastPostPeakLevel = level;
    }
    d.rising = false;
    d.previousLevel = level;
  }

  // A hit armed under mute keeps noteSent false, so its note goes out at the first processed
  // sample after mute is cleared, provided the scan is over.
  void noteStep(const BlockSettings& s, const VelocityCurveTable& curves) {
    DetectorState& d = state;
    if (s.mute || int(d.sampleClock) < s.peakScan || d.noteSent) {
      return;
    }
    d.noteSent = true;
    const double scaled = s.velocityScale * d.peakHold;
    // The negated comparison sends NaN to 0, and the limit comes before the conversion, so the
    // table index stays within 0 to 127. At a scale of 143 a peak of 0.5 gives 71.5 and so 71; a
    // peak of 1 gives 143 and so 127.
    const int raw = !(scaled > 0.0) ? 0 : (scaled >= 127.0 ? 127 : int(scaled));
    const std::int32_t velocity = curves[s.curve][raw];
    display->lastRawVelocity.set(raw);
    display->lastVelocity.set(velocity);
    capture.scopeRedraw.set(ScopeRedraw::kRedrawRequested);
    capture.scopeMode.set(ScopeMode::kScopeModeScope);
    display->hitIndicators[0].set(d.polarityTracker.trackerResult);
    d.polarityTracker.trackerMax = 0.0f;
    const std::int64_t position = blockStart + d.sampleIndex;
    // The + 1 includes note-offs due at this very sample. They must precede the note-on, or an old
    // note-off of the same pitch would end the new note.
    sendOwedBefore(position + 1);
    notes.sendMidiMessage({d.sampleIndex, s.noteOnStatus, s.note, std::uint8_t(velocity)});
    // With the list full, the earliest note-off is sent ahead of its time to make room, so no note
    // is left without one.
    if (owed.size() == std::size_t(NoteOffQueue::kCapacity)) {
      notes.sendMidiMessage({d.sampleIndex, owed.front().message.status, owed.front().message.data1, 0});
      owed.erase(owed.begin());
    }
    const PendingNoteOff noteOff{position + s.noteOffDelay, {0, s.noteOffStatus, s.note, 0}};
    auto later = owed.begin();
    // Passing over equal positions keeps note-offs for the same sample in the order of their
    // notes, while a shorter later note moves ahead of a longer one.
    while (later != owed.end() && later->position <= noteOff.position) {
      ++later;
    }
    owed.insert(later, noteOff);
  }

  void sendOwedBefore(std::int64_t position) {
    while (!owed.empty() && owed.front().position < position) {
      // A reference into the vector, so the message must be built before the erase.
      const PendingNoteOff& first = owed.front();
      notes.sendMidiMessage({std::int32_t(std::max<std::int64_t>(first.position - blockStart, 0)),
                             first.message.status, first.message.data1, 0});
      owed.erase(owed.begin());
    }
  }
};

// Stricter than ==: 0.0 and -0.0 differ, while NaNs with the same bits match. Padding would be
// compared too, so structs passed here must have none.
template <typename T> bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Compared field by field, so a field added to DetectorState is checked only once it is listed
// here.
bool sameState(const DetectorState& a, const DetectorState& b) {
  return sameBits(a.previousLevel, b.previousLevel) && sameBits(a.peakHold, b.peakHold) &&
         sameBits(a.sampleClock, b.sampleClock) && sameBits(a.previousClock, b.previousClock) &&
         a.rising == b.rising && sameBits(a.triggerMargin, b.triggerMargin) &&
         a.sampleIndex == b.sampleIndex && sameBits(a.lastPostPeakLevel, b.lastPostPeakLevel) &&
         sameBits(a.triggerLevel, b.triggerLevel) && a.noteSent == b.noteSent &&
         sameBits(a.clockWrapValue, b.clockWrapValue) && sameBits(a.envelopeBack2, b.envelopeBack2) &&
         sameBits(a.envelopeBack1, b.envelopeBack1) && sameBits(a.envelope, b.envelope) &&
         sameBits(a.monitorHold, b.monitorHold) && sameBits(a.polarityTracker, b.polarityTracker);
}

bool sameTrace(const SharedWord<float>* a, const SharedWord<float>* b) {
  for (int column = 0; column < kCaptureColumns; ++column) {
    if (!sameBits(a[column].get(), b[column].get())) {
      return false;
    }
  }
  return true;
}

// What the editor reads: the block publishes its margin at its end, the rest as it goes.
bool sameDisplay(const DisplayState& a, const DisplayState& b, float referenceMargin) {
  for (int k = 0; k < kHitIndicators; ++k) {
    if (!sameBits(a.hitIndicators[k].get(), b.hitIndicators[k].get())) {
      return false;
    }
  }
  return sameBits(a.triggerMargin.get(), referenceMargin) && a.lastVelocity.get() == b.lastVelocity.get() &&
         a.lastRawVelocity.get() == b.lastRawVelocity.get() &&
         a.capture.scopeRedraw.get() == b.capture.scopeRedraw.get() &&
         a.capture.scopeMode.get() == b.capture.scopeMode.get() &&
         sameTrace(a.capture.levelTrace, b.capture.levelTrace) &&
         sameTrace(a.capture.envelopeTrace, b.capture.envelopeTrace);
}

// The recorded block start and length are left out because the reference does not set them in its
// recorder. Comparing after every block still ties each message to its block.
bool sameMessages(const std::vector<RecordedMessage>& a, const std::vector<RecordedMessage>& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    const MidiMessage &m = a[i].message, &n = b[i].message;
    if (m.deltaFrames != n.deltaFrames || m.status != n.status || m.data1 != n.data1 || m.data2 != n.data2) {
      return false;
    }
  }
  return true;
}

// Strokes of random strength and spacing, noise bursts, silence, a few samples beyond full scale
// and, now and then, a non-number.
std::vector<float> randomSignal(std::mt19937& random, std::size_t length) {
  std::vector<float> signal(length, 0.0f);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::size_t i = 0;
  while (i < length) {
    const std::size_t span = std::min<std::size_t>(length - i, 50 + random() % 3000);
    const int kind = int(random() % 5);
    // Strength runs from 2^-9 to 2^2, and for kind 4 up to 32, so some strokes go far beyond full
    // scale.
    const float strength = std::exp2(float(int(random() % 12)) - 9.0f) * (kind == 4 ? 8.0f : 1.0f);
    float decay = 1.0f;
    for (std::size_t k = 0; k < span; ++k, ++i) {
      switch (kind) {
      case 0: // silence
        break;
      case 1: // noise
        signal[i] = strength * unit(random);
        break;
      default: // a decaying ringing stroke
        signal[i] = strength * decay * std::sin(0.05f * float(k) * float(kind)) + 0.001f * unit(random);
        decay *= 0.997f;
      }
      // About 20 non-numbers in a signal of 400000 samples.
      if (random() % 20000 == 0) {
        signal[i] = std::numeric_limits<float>::quiet_NaN();
      }
    }
  }
  return signal;
}

// Values inside the ranges, fractions of them and a few a host could set beyond them.
void randomSettings(std::mt19937& random, ParameterTable& p) {
  // A value listed twice is drawn twice as often: mute, with three zeros out of four, is on in
  // about a quarter of the draws.
  auto pick = [&random](std::initializer_list<float> values) {
    return *(values.begin() + random() % values.size());
  };
  p.setValue(kPeakScan, pick({0.0f, 0.5f, 1.0f, 7.0f, 30.0f, 120.0f, 120.5f, 512.0f, 400.0f}));
  p.setValue(kMaskTime, pick({0.0f, 3.0f, 40.0f, 119.0f, 121.0f, 400.0f, 400.7f, 1000.0f}));
  p.setValue(kScopeZoom, pick({5.0f, 10.0f, 10.0f, 1.0f, 100.0f, 7.5f, 0.5f, 0.0f, -3.0f, 40000.0f}));
  p.setValue(kThreshold, pick({0.0f, 22.0f, 100.0f, 256.0f}));
  p.setValue(kSlope, pick({0.0f, 23.0f, 100.0f}));
  p.setValue(kHeadroom, pick({0.0f, 277.0f, 512.0f}));
  p.setValue(kInputGain, pick({0.0f, 3.0f, 100.0f}));
  p.setValue(kVelocityGain, pick({1.0f, 4.0f, 100.0f}));
  p.setValue(kMute, pick({0.0f, 0.0f, 0.0f, 1.0f}));
  p.setValue(kMonitorMute, pick({0.0f, 1.0f}));
  p.setValue(kMonitorTrigger, pick({0.0f, 1.0f}));
  p.setValue(kCurve, pick({0.0f, 96.0f, 192.0f}));
  p.setValue(kLength, pick({1.0f, 24.0f, 100.0f}));
  p.setValue(kNote, pick({36.0f, 127.0f}));
  p.setValue(kChannel, pick({1.0f, 10.0f, 16.0f}));
}

void randomDesign(std::mt19937& random, ParameterTable& p, TriggerEngine& engine, TriggerFilter& reference) {
  const float type = float(random() % 5);
  // Must be read before the new type overwrites the old one in the table. Both filters get the
  // same flag, so their histories stay comparable.
  const bool typeChanged = p.value(kFilterType) != type;
  p.setValue(kFilterType, type);
  p.setValue(kFilterFreq, float(20 + random() % 19980));
  p.setValue(kResonance, float(1 + random() % 924));
  engine.designFilter(p.value(kFilterFreq), p.value(kResonance), 924.0f, type, typeChanged);
  reference.design(p.value(kFilterFreq), p.value(kResonance), 924.0f, type, typeChanged);
}

TEST(SampleSteps, TheBlockRoutineMatchesThePlainStepsBitForBit) {
  // Rates below, at and above 44100 Hz make the clock advance by more than, exactly or less than
  // one unit per sample; only the last leaves samples unprocessed.
  for (const float rate : {44100.0f, 22050.0f, 48000.0f, 96000.0f, 32000.0f, 11025.0f}) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, seed " << seed);
      // Fixed seeds make a failure repeatable with the same standard library.
      std::mt19937 random(seed * 7919u + unsigned(rate));
      EngineRig rig(rate);
      Reference reference;
      const std::vector<float> signal = randomSignal(random, 400000);
      std::vector<float> output(signal.size()), expected(signal.size());
      for (std::size_t i = 0; i < signal.size(); ++i) {
        output[i] = expected[i] = 0.25f * float(i % 7); // what the host's buffers held
      }
      randomSettings(random, rig.parameters);
      std::size_t start = 0;
      int block = 0;
      while (start < signal.size()) {
        // One block in five has 0 to 7 frames. An empty block does not advance start, but the next
        // draw differs, so the loop still gets to the end.
        const int frames = int(
            std::min<std::size_t>(signal.size() - start, random() % 5 == 0 ? random() % 8 : random() % 2000));
        const bool accumulate = random() % 4 == 0;
        // Cleared on both sides, so the comparison shows what this block requested and not what an
        // earlier one left.
        for (ScopeCapture* capture : {&rig.capture(), &reference.capture}) {
          capture->scopeRedraw.set(ScopeRedraw::kRedrawNone);
          capture->scopeMode.set(ScopeMode::kScopeModeTitle);
        }
        const float processed = rig.engine->runBlock(
            {signal.data() + start, output.data() + start, frames, accumulate}, rig.parameters, rig.notes);
        // Settings, clock increment and curves come from the engine's side, so this test checks
        // how they are used, not how they are worked out.
        reference.runBlock(signal.data() + start, expected.data() + start, frames, accumulate,
                           readBlockSettings(rig.parameters, rig.engine->display.rateRatio.get()),
                           rig.engine->clockIncrement(), rig.engine->velocityCurves);
        SCOPED_TRACE(testing::Message()
                     << "block " << block << " at " << start << ", " << frames << " frames");
        ASSERT_TRUE(sameBits(processed, reference.processedCount));
        ASSERT_EQ(
            std::memcmp(output.data() + start, expected.data() + start, sizeof(float) * std::size_t(frames)),
            0);
        ASSERT_TRUE(sameMessages(rig.notes.messages, reference.notes.messages));
        ASSERT_TRUE(sameState(*rig.engine, reference.state));
        ASSERT_TRUE(sameBits(rig.engine->filter.passSection, reference.filter.passSection));
        ASSERT_TRUE(sameBits(rig.engine->filter.notchSection, reference.filter.notchSection));
        ASSERT_TRUE(sameDisplay(rig.engine->display, *reference.display, reference.state.triggerMargin));
        start += std::size_t(frames);
        ++block;
        switch (random() % 12) {
        case 0:
          randomSettings(random, rig.parameters);
          break;
        case 1:
          randomDesign(random, rig.parameters, *rig.engine, reference.filter);
          break;
        case 2: { // a stepping edit's restart
          // One past the scan, so no scan window opens. The engine applies the request at its next
          // block; the reference is set directly, which amounts to the same between blocks.
          const float clock = rig.parameters.value(kPeakScan) + 1.0f;
          rig.engine->restartDetection(clock);
          reference.state.sampleClock = clock;
          reference.state.envelope = reference.state.envelopeBack1 = reference.state.envelopeBack2 = 0.0f;
          break;
        }
        default:
          break;
        }
      }
      // Guards against both sides agreeing merely because hardly anything was triggered.
      EXPECT_GT(rig.noteOns().size(), 10u);
    }
  }
}

} // namespace
