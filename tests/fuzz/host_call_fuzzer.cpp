// Plays random sequences of host calls against a fresh effect, through its AEffect record as a host
// holds it, and against its editor's window on the native Win32 layer. Address and undefined-
// behaviour sanitizers catch memory faults; the checks below catch what a host would see go wrong:
// malformed notes, non-finite output, an unbounded clock, windows or GDI objects left behind.
#include "editor/trigger_editor.h"
#include "platform/win32/native_test_hooks.h"
#include "plugin/trigger_effect.h"
#include "tests/fuzz/fuzz_reader.h"
#include "tests/unit/editor/editor_internals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "host-call fuzzer: %s\n", what);
  std::abort();
}

void require(bool holds, const char* what) {
  if (!holds) {
    fail(what);
  }
}

// What the host knows about the block call in progress, for checking the notes it receives.
struct BlockInProgress {
  bool inside = false;
  VstInt32 frames = 0;
  VstInt32 lastEventFrame = 0;
};
BlockInProgress block;
// Note-ons without their note-off yet, by status and note, for the effect of the current input.
int notesOpen[16][128];

void checkNote(const VstEvents* events) {
  require(block.inside, "a note outside a block call");
  require(events != nullptr && events->numEvents == 1 && events->events[0] != nullptr,
          "a malformed event list");
  const auto* midi = reinterpret_cast<const VstMidiEvent*>(events->events[0]);
  require(midi->type == kVstMidiType && midi->byteSize == kMidiEventByteSize, "a malformed MIDI event");
  const auto status = std::uint8_t(midi->midiData[0]);
  const auto note = std::uint8_t(midi->midiData[1]);
  const auto velocity = std::uint8_t(midi->midiData[2]);
  require(note < 128 && velocity < 128, "a MIDI data byte above 127");
  require(midi->deltaFrames >= 0 && midi->deltaFrames < block.frames, "a note outside its block");
  require(midi->deltaFrames >= block.lastEventFrame, "notes out of their order in the block");
  block.lastEventFrame = midi->deltaFrames;
  int& open = notesOpen[status & 0x0F][note];
  if ((status & 0xF0) == 0x90) {
    require(velocity >= 1, "a note-on without velocity");
    ++open;
  } else {
    require((status & 0xF0) == 0x80 && velocity == 0, "neither a note-on nor a note-off");
    require(open > 0, "a note-off without its note-on");
    --open;
  }
}

VstIntPtr VSTCALLBACK fuzzHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
  if (opcode == audioMasterProcessEvents) {
    checkNote(static_cast<const VstEvents*>(ptr));
  }
  return opcode == audioMasterVersion ? 2400 : 0;
}

constexpr int kLongestText = 48;
constexpr int kLongestHostBlock = 1 << 16;
constexpr float kOutputFill = 0.25f;
// The clock passes the cap by at most one step, and the longest step is 44100 units (a host rate
// of 1 Hz; lower rates count as 44100 Hz). A clock left there by a slower rate is capped at the next
// processed sample.
constexpr float kLargestClock = 32002.0f + 44100.0f;

// One input's host: a fresh effect, the windows it was given, and the buffers of the current call.
class FuzzSession {
public:
  explicit FuzzSession(FuzzReader& input)
      : in(input), effect(new TriggerEffect(fuzzHost)), record(effect->getAeffect()),
        objectsBefore(nativeObjectCounts()) {}

  // Plays calls until the input runs out or the host closes the effect.
  void play() {
    while (!in.empty() && record != nullptr) {
      playCall(HostCall(in.byte() % kHostCallCount));
    }
    if (record != nullptr) {
      closeEffect();
    }
    for (HWND parent : parents) {
      DestroyWindow(parent);
    }
    const NativeObjectCounts left = nativeObjectCounts();
    if (!(left == objectsBefore)) {
      std::fprintf(stderr, "windows %d, classes %d, DCs %d, bitmaps %d, timers %d (before: %d %d %d %d %d)\n",
                   left.windows, left.classes, left.deviceContexts, left.bitmaps, left.timers,
                   objectsBefore.windows, objectsBefore.classes, objectsBefore.deviceContexts,
                   objectsBefore.bitmaps, objectsBefore.timers);
      fail("windows, timers or GDI objects left behind");
    }
  }

private:
  void playCall(HostCall call) {
    switch (call) {
    case HostCall::kCallDispatch:
      dispatchAnything();
      break;
    case HostCall::kCallSetParameter: {
      const auto index = in.anyInteger<VstInt32>(kParameterCount);
      record->setParameter(record, index, in.anyFloat());
      break;
    }
    case HostCall::kCallGetParameter:
      record->getParameter(record, in.anyInteger<VstInt32>(kParameterCount));
      break;
    case HostCall::kCallSampleRate:
      dispatch(effSetSampleRate, 0, 0, nullptr, in.anyFloat());
      break;
    case HostCall::kCallMains:
      dispatch(effMainsChanged, 0, in.anyInteger<VstIntPtr>(2), nullptr, 0.0f);
      break;
    case HostCall::kCallBlock:
      playBlock();
      break;
    case HostCall::kCallSetProgram:
      dispatch(effSetProgram, 0, in.anyInteger<VstIntPtr>(kProgramCount), nullptr, 0.0f);
      break;
    case HostCall::kCallRenameProgram: {
      std::vector<char> text = readText();
      dispatch(effSetProgramName, 0, 0, text.data(), 0.0f);
      break;
    }
    case HostCall::kCallReadProgramName:
      readProgramName();
      break;
    case HostCall::kCallOpenEditor:
      dispatch(effEditOpen, 0, 0, chooseParent(), 0.0f);
      rememberChild();
      break;
    case HostCall::kCallCloseEditor:
      dispatch(effEditClose, 0, 0, nullptr, 0.0f);
      break;
    case HostCall::kCallWindowMessage:
      sendWindowMessage();
      break;
    case HostCall::kCallFireTimers: {
      const int ticks = in.below(8) + 1;
      const HWND window = targetWindow();
      for (int tick = 0; tick < ticks; ++tick) {
        nativeFireTimers(window);
      }
      checkEditor();
      break;
    }
    case HostCall::kCallDestroyParent:
      if (!parents.empty()) {
        DestroyWindow(parents[in.below(int(parents.size()))]);
      }
      break;
      break;
    }
  }

  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    if (opcode == effClose) {
      closeEffect();
      return 1;
    }
    return record->dispatcher(record, opcode, index, value, ptr, opt);
  }

  // Any request, with a buffer of exactly the size the interface gives it, so that a write beyond
  // that size is caught.
  void dispatchAnything() {
    const int selector = in.byte();
    const VstInt32 opcode = selector < 240 ? selector % kOpcodeRange : in.raw<VstInt32>();
    const auto index = in.anyInteger<VstInt32>(4);
    const auto value = in.anyInteger<VstIntPtr>(kProgramCount);
    const auto pointer = PointerKind(in.below(kPointerKindCount));
    const float opt = in.anyFloat();
    std::vector<char> text;
    std::unique_ptr<char[]> buffer;
    void* ptr = nullptr;
    switch (pointer) {
    case PointerKind::kPointerNull:
      break;
    case PointerKind::kPointerConventionBuffer:
    case PointerKind::kPointerShortBuffer: {
      const int written = writtenSize(opcode);
      const int size =
          written > 0 ? written : (pointer == PointerKind::kPointerShortBuffer ? in.below(16) + 1 : 256);
      buffer = filledBuffer(size, written > 0);
      ptr = buffer.get();
      break;
    }
    case PointerKind::kPointerText: // where the request writes, the text lies in a buffer of the interface's
                                    // size
      text = readText();
      if (writtenSize(opcode) > 0) {
        text.resize(std::size_t(writtenSize(opcode)));
      }
      ptr = text.data();
      break;
    case PointerKind::kPointerParentWindow: // a window handle is only ever handed to the editor
      ptr = opcode == effEditOpen ? chooseParent() : nullptr;
      break;
      break;
    }
    const VstIntPtr answer = dispatch(opcode, index, value, ptr, opt);
    if (record == nullptr) {
      return;
    }
    if (opcode == effEditGetRect && answer == 1) {
      const ERect* rect = *static_cast<ERect**>(ptr);
      require(rect->right - rect->left == kEditorWidth && rect->bottom - rect->top == kEditorHeight,
              "the editor's rectangle changed");
    }
    if (opcode == effEditOpen) {
      rememberChild();
    }
    if (answersWithText(opcode) && ptr != nullptr) {
      require(std::memchr(ptr, 0, std::size_t(writtenSize(opcode))) != nullptr,
              "a text without its terminator");
    }
  }

  // The requests the effect answers with a text of its own, whatever the buffer held.
  static bool answersWithText(VstInt32 opcode) {
    for (VstInt32 texts : {effGetParamName, effGetParamLabel, effGetParamDisplay, effGetEffectName,
                           effGetVendorString, effGetProductString}) {
      if (opcode == texts) {
        return true;
      }
    }
    return false;
  }

  // Filled with one byte; a buffer the effect may read as a text ends in a terminator.
  std::unique_ptr<char[]> filledBuffer(int size, bool written) {
    auto buffer = std::make_unique<char[]>(std::size_t(size));
    const char fill = char(in.byte());
    std::fill_n(buffer.get(), size, fill);
    if (!written) {
      buffer[std::size_t(size) - 1] = 0;
    }
    return buffer;
  }

  // A zero-terminated text, or 24 bytes without a terminator (a name buffer filled to the brim).
  std::vector<char> readText() {
    const int length = in.below(kLongestText + 2);
    if (length == kLongestText + 1) {
      return std::vector<char>(kVstMaxProgNameLen, 'x');
    }
    std::vector<char> text(std::size_t(length) + 1, 0);
    for (int i = 0; i < length; ++i) {
      const char c = char(in.byte());
      text[std::size_t(i)] = c == 0 ? ' ' : c;
    }
    return text;
  }

  // The name buffer as the host hands it: empty, random, or holding the current name already.
  void readProgramName() {
    char name[kVstMaxProgNameLen];
    switch (in.below(3)) {
    case 0:
      name[0] = 0;
      break;
    case 1:
      std::fill_n(name, kVstMaxProgNameLen, char(in.byte()));
      break;
    default:
      std::memcpy(name, effect->program(effect->getProgram()).name(), sizeof name);
      break;
    }
    auto buffer = std::make_unique<char[]>(sizeof name);
    std::memcpy(buffer.get(), name, sizeof name);
    dispatch(effGetProgramName, 0, 0, buffer.get(), 0.0f);
    require(std::memchr(buffer.get(), 0, sizeof name) != nullptr, "a program name without its terminator");
  }

  void* chooseParent() {
    switch (ParentKind(in.below(kParentKindCount))) {
    case ParentKind::kParentFresh:
      parents.push_back(nativeCreateParentWindow(kEditorWidth, kEditorHeight));
      return parents.back();
    case ParentKind::kParentStale:
      return parents.empty() ? nullptr : parents.back();
    case ParentKind::kParentBogus:
      return reinterpret_cast<void*>(std::uintptr_t(0x5000) + in.byte());
    case ParentKind::kParentNull:
      break;
    }
    return nullptr;
  }

  void rememberChild() {
    if (effect->triggerEditor()->window() != nullptr) {
      lastChild = effect->triggerEditor()->window();
    }
  }

  // Mostly the editor's window as it is; now and then the last one it had, perhaps gone by now.
  HWND targetWindow() {
    const HWND current = effect->triggerEditor()->window();
    return in.below(8) == 0 ? lastChild : current;
  }

  void sendWindowMessage() {
    const HWND window = targetWindow();
    const auto kind = WindowMessageKind(in.below(kWindowMessageCount));
    constexpr UINT kMessages[] = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN,
                                  WM_RBUTTONUP, WM_PAINT,       WM_ERASEBKGND};
    UINT message = kind < WindowMessageKind::kMessageTimer ? kMessages[static_cast<int>(kind)] : WM_TIMER;
    WPARAM wParam = 0;
    if (kind == WindowMessageKind::kMessageTimer) {
      wParam = in.below(2) == 0 ? effect->triggerEditor()->timer() : in.raw<WPARAM>();
    }
    if (kind == WindowMessageKind::kMessageOther) {
      message = in.raw<std::uint16_t>();
      wParam = in.raw<WPARAM>();
    }
    LPARAM lParam;
    if (in.below(8) == 0) {
      lParam = in.raw<LPARAM>();
    } else {
      const std::int16_t x = in.coordinate(kEditorWidth);
      const std::int16_t y = in.coordinate(kEditorHeight);
      lParam = MAKELPARAM(std::uint16_t(x), std::uint16_t(y));
    }
    SendMessageA(window, message, wParam, lParam);
    checkEditor();
  }

  void checkEditor() const {
    const TriggerEditor& editor = *effect->triggerEditor();
    require(std::memchr(editor.readout(), 0, kReadoutTextSize) != nullptr,
            "a readout text without its terminator");
    require(std::memchr(EditorInternals::digitText(editor), 0, kDigitTextSize) != nullptr,
            "digit text without its terminator");
  }

  VstInt32 blockFrames() {
    const auto frames = in.anyInteger<VstInt32>(kSaneIntegerCodes);
    if (frames >= 0 && frames < kSaneIntegerCodes) {
      return frames * frames / 8; // 0 .. 4950, the short ones one by one
    }
    return frames > kLongestHostBlock ? frames % (kLongestHostBlock + 1) : frames;
  }

  // One block call with buffers of exactly the length it names; a count of 0 or below gets empty
  // buffers, so that any read of them is caught.
  void playBlock() {
    const int mode = in.byte();
    const bool accumulating = (mode & 1) != 0;
    const auto layout = BufferLayout((mode >> 1) % kBufferLayoutCount);
    const VstInt32 frames = blockFrames();
    const std::size_t length = frames > 0 ? std::size_t(frames) : 0;
    auto input = std::make_unique<float[]>(length);
    fillInput(input.get(), length);
    std::unique_ptr<float[]> separateOutput;
    float* output = input.get();
    if (layout != BufferLayout::kBuffersInPlace) {
      separateOutput = std::make_unique<float[]>(length);
      std::fill_n(separateOutput.get(), length, kOutputFill);
      output = separateOutput.get();
    }
    float* inputs[1] = {input.get()};
    float* outputs[1] = {output};
    float** inputList = layout == BufferLayout::kBuffersNone ? nullptr : inputs;
    float** outputList = layout == BufferLayout::kBuffersNone ? nullptr : outputs;
    const float countBefore = effect->parameters().value(kBlockCount);
    block = {true, frames, 0};
    if (accumulating) {
      record->process(record, inputList, outputList, frames);
    } else {
      record->processReplacing(record, inputList, outputList, frames);
    }
    block.inside = false;
    if (layout == BufferLayout::kBuffersSeparate) {
      for (std::size_t i = 0; i < length; ++i) {
        require(std::isfinite(output[i]), "a non-finite output sample from finite host buffers");
      }
    }
    checkEngine(frames, countBefore);
  }

  void fillInput(float* samples, std::size_t length) {
    std::fill_n(samples, length, 0.0f);
    switch (InputPattern(in.below(kInputPatternCount))) {
    case InputPattern::kInputSilence:
      break;
    case InputPattern::kInputStroke:
      addStroke(samples, length, in.raw<std::uint16_t>(), in.anyFloat());
      break;
    case InputPattern::kInputNoise: {
      std::uint32_t seed = in.byte();
      const float amplitude = in.anyFloat();
      for (std::size_t i = 0; i < length; ++i) {
        seed = seed * 1664525u + 1013904223u;
        samples[i] = amplitude * (float(seed >> 8) / 8388608.0f - 1.0f);
      }
      break;
    }
    case InputPattern::kInputConstant:
      std::fill_n(samples, length, in.anyFloat());
      break;
    case InputPattern::kInputSprinkled: {
      const float value = in.anyFloat();
      const std::size_t spacing = std::size_t(in.below(16)) + 1;
      addStroke(samples, length, 0, 0.8f);
      for (std::size_t i = 0; i < length; i += spacing) {
        samples[i] = value;
      }
      break;
    }
    case InputPattern::kInputAlternating: {
      const float value = in.anyFloat();
      for (std::size_t i = 0; i < length; ++i) {
        samples[i] = i % 2 == 0 ? value : -value;
      }
      break;
    }
    case InputPattern::kInputRawBits:
      for (std::size_t i = 0; i < length && !in.empty(); ++i) {
        samples[i] = in.raw<float>();
      }
      break;
    }
  }

  // A struck head's pulse: a decaying oscillation, from `start` on.
  static void addStroke(float* samples, std::size_t length, std::size_t start, float amplitude) {
    constexpr std::size_t kStrokeLength = 600;
    float envelope = amplitude;
    for (std::size_t i = 0; i < kStrokeLength && start + i < length; ++i) {
      samples[start + i] = (i / 6) % 2 == 0 ? envelope : -envelope;
      envelope *= 0.99f;
    }
  }

  // A block that ran counts at most its own samples; one that did not keeps the count it found.
  void checkEngine(VstInt32 frames, float countBefore) const {
    const TriggerEngine& engine = effect->engine();
    require(std::isfinite(engine.sampleClock) && engine.sampleClock >= 0.0f &&
                engine.sampleClock <= kLargestClock,
            "the clock left its range");
    require(std::isfinite(engine.envelope) && std::isfinite(engine.triggerLevel) &&
                std::isfinite(engine.triggerMargin) && std::isfinite(engine.peakHold),
            "a non-finite detector value");
    const std::int32_t velocity = engine.display.lastVelocity.get();
    const std::int32_t rawVelocity = engine.display.lastRawVelocity.get();
    require(velocity >= 0 && velocity <= 127 && rawVelocity >= 0 && rawVelocity <= 127,
            "a velocity outside 0..127");
    const float counted = effect->parameters().value(kBlockCount);
    require(std::memcmp(&counted, &countBefore, sizeof counted) == 0 ||
                (counted >= 0.0f && counted <= float(std::max(frames, 0))),
            "more samples counted than given");
  }

  // The host closes the effect, now and then with its editor still open.
  void closeEffect() {
    if (in.below(2) == 0) {
      record->dispatcher(record, effEditClose, 0, 0, nullptr, 0.0f);
    }
    record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
    record = nullptr;
    effect = nullptr;
  }

  FuzzReader& in;
  TriggerEffect* effect; // deleted by effClose
  AEffect* record;
  NativeObjectCounts objectsBefore;
  std::vector<HWND> parents;
  HWND lastChild = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::memset(notesOpen, 0, sizeof notesOpen);
  FuzzReader input(data, size);
  FuzzSession session(input);
  session.play();
  return 0;
}
