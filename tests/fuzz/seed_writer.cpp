// Writes the host-call fuzzer's seed corpus: one small input per class of host call, each a short,
// plausible session (switch on, play strokes, ...) around the call it is about.
#include "tests/fuzz/host_call_codes.h"

#include "platform/vst2/aeffect.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t kStrokeAt100 = 100;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kDenormal = std::numeric_limits<float>::denorm_min();
constexpr float kLargest = std::numeric_limits<float>::max();

// Builds one input in the fuzzer's byte language.
class Seed {
public:
  Seed& call(HostCall c) { return put(c); }
  Seed& put(std::uint8_t b) {
    bytes.push_back(b);
    return *this;
  }
  Seed& normalised(float v) { return put(std::uint8_t(v * float(kNormalisedCodes - 1) + 0.5f)); }
  Seed& special(float v) {
    for (int i = 0; i < kSpecialFloatCount; ++i) {
      if (std::memcmp(&kSpecialFloats[i], &v, sizeof v) == 0) {
        return put(std::uint8_t(kNormalisedCodes + i));
      }
    }
    return rawFloat(v);
  }
  Seed& rawFloat(float v) {
    put(kRawFloatCode);
    std::uint8_t b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    return putAll(b, sizeof b);
  }
  Seed& sane(int v) { return put(std::uint8_t(v)); }
  Seed& specialInteger(int i) { return put(std::uint8_t(kSaneIntegerCodes + i)); }

  // Common sessions.
  Seed& switchOn() { return call(kCallMains).sane(1); }
  Seed& setParameter(int index, float normalisedValue) {
    return call(kCallSetParameter).sane(index).special(normalisedValue);
  }
  // A replacing block of frames (a perfect square's root times 8 / 8 ...): `root` gives root^2 / 8.
  Seed& block(int mode, int root, InputPattern pattern) {
    return call(kCallBlock).put(std::uint8_t(mode)).sane(root).put(pattern);
  }
  Seed& strokeBlock(int mode = 0) {
    block(mode, 120, kInputStroke).put(kStrokeAt100).put(0);
    return normalised(0.9f);
  }
  // A request with index and value 0; a buffer comes filled with zeros.
  Seed& dispatch(VstInt32 opcode, PointerKind pointer, std::uint8_t indexSelector = 0) {
    call(kCallDispatch).put(std::uint8_t(opcode)).put(indexSelector).sane(0).put(pointer).normalised(0.0f);
    if (pointer == kPointerShortBuffer && writtenSize(opcode) == 0) {
      put(3); // 4 bytes
    }
    if (pointer == kPointerConventionBuffer || pointer == kPointerShortBuffer) {
      put(0);
    }
    return *this;
  }
  // A message to the editor's current window, the position given by its two coordinate selectors.
  Seed& message(WindowMessageKind kind, std::uint8_t x, std::uint8_t y) {
    call(kCallWindowMessage).put(1).put(kind);
    if (kind == kMessageTimer) {
      put(0);
    }
    return put(1).put(x).put(y);
  }
  // The same at a client pixel inside the window.
  Seed& at(WindowMessageKind kind, int x, int y) {
    return message(kind, std::uint8_t(x), std::uint8_t((y * kSaneCoordinateCodes + 191) / 192));
  }
  // Timer ticks of the editor's current window.
  Seed& ticks(int count) { return call(kCallFireTimers).put(std::uint8_t(count - 1)).put(1); }
  // A left click that also dismisses the title picture, so that the scope takes presses.
  Seed& click(int x, int y) { return at(kMessageLeftDown, x, y).ticks(1).at(kMessageLeftUp, x, y); }
  Seed& openEditor() { return call(kCallOpenEditor).put(kParentFresh); }

  Seed& putAll(const std::uint8_t* data, std::size_t size) {
    bytes.insert(bytes.end(), data, data + size);
    return *this;
  }

  std::vector<std::uint8_t> bytes;
};

struct NamedSeed {
  const char* name;
  Seed seed;
};

std::vector<NamedSeed> seeds() {
  std::vector<NamedSeed> all;
  auto add = [&all](const char* name, Seed seed) { all.push_back({name, seed}); };
  add("strokes-replacing", Seed().switchOn().strokeBlock().strokeBlock());
  add("strokes-accumulating", Seed().switchOn().strokeBlock(1).strokeBlock(1));
  add("strokes-in-place", Seed().switchOn().strokeBlock(2).strokeBlock(3));
  add("no-buffers", Seed().switchOn().block(4, 10, kInputSilence).block(5, 0, kInputSilence));
  add("block-before-resume", Seed().strokeBlock().switchOn().strokeBlock());
  add("block-negative-count", Seed()
                                  .switchOn()
                                  .call(kCallBlock)
                                  .put(0)
                                  .specialInteger(0)
                                  .put(kInputSilence)
                                  .call(kCallBlock)
                                  .put(1)
                                  .specialInteger(9)
                                  .put(kInputSilence));
  add("block-zero-and-one", Seed().switchOn().block(0, 0, kInputSilence).block(0, 3, kInputStroke));
  add("block-long",
      Seed().switchOn().call(kCallBlock).put(0).specialInteger(6).put(kInputNoise).put(7).normalised(0.5f));
  add("samples-nan", Seed().switchOn().block(0, 60, kInputConstant).special(kNaN).strokeBlock());
  add("samples-infinite", Seed().switchOn().block(0, 60, kInputAlternating).special(kInfinity).strokeBlock());
  add("samples-denormal",
      Seed().switchOn().block(0, 60, kInputSprinkled).special(kDenormal).put(3).strokeBlock());
  add("samples-huge", Seed().switchOn().block(1, 60, kInputSprinkled).special(kLargest).put(0).strokeBlock());
  add("samples-raw-bits",
      Seed().switchOn().block(0, 8, kInputRawBits).put(0xFF).put(0xFF).put(0xC0).put(0x7F));
  add("rate-zero", Seed().call(kCallSampleRate).special(0.0f).switchOn().strokeBlock());
  add("rate-negative", Seed().call(kCallSampleRate).special(-44100.0f).switchOn().strokeBlock());
  add("rate-nan", Seed().call(kCallSampleRate).special(kNaN).switchOn().strokeBlock());
  add("rate-huge", Seed().call(kCallSampleRate).special(1e9f).switchOn().strokeBlock());
  add("rate-192k", Seed().call(kCallSampleRate).special(192000.0f).switchOn().strokeBlock().strokeBlock());
  add("rate-32k", Seed().call(kCallSampleRate).special(32000.0f).switchOn().strokeBlock().strokeBlock());
  add("rate-1", Seed().call(kCallSampleRate).special(1.0f).switchOn().strokeBlock());
  add("parameters-nan", Seed().setParameter(9, kNaN).setParameter(16, kNaN).switchOn().strokeBlock());
  add("parameters-infinite",
      Seed().setParameter(11, kInfinity).setParameter(20, -kInfinity).switchOn().strokeBlock());
  add("parameters-huge",
      Seed().setParameter(3, 1e30f).setParameter(24, -1e30f).setParameter(1, 1e30f).switchOn().strokeBlock());
  add("parameters-zoom-zero", Seed().setParameter(20, 0.0f).switchOn().strokeBlock().openEditor().ticks(3));
  add("parameters-out-of-range-index", Seed()
                                           .call(kCallSetParameter)
                                           .specialInteger(2)
                                           .normalised(1.0f)
                                           .call(kCallSetParameter)
                                           .specialInteger(9)
                                           .normalised(1.0f)
                                           .call(kCallGetParameter)
                                           .specialInteger(0)
                                           .call(kCallGetParameter)
                                           .specialInteger(4));
  add("parameters-filter-types", Seed()
                                     .setParameter(18, 0.0f)
                                     .switchOn()
                                     .strokeBlock()
                                     .setParameter(18, 0.5f)
                                     .switchOn()
                                     .strokeBlock()
                                     .setParameter(18, 2.0f)
                                     .switchOn()
                                     .strokeBlock());
  add("mute-and-monitor",
      Seed().setParameter(6, 1.0f).setParameter(13, 0.0f).setParameter(15, 1.0f).switchOn().strokeBlock(1));
  add("programs-switch", Seed()
                             .call(kCallSetProgram)
                             .sane(3)
                             .call(kCallSetProgram)
                             .specialInteger(0)
                             .call(kCallSetProgram)
                             .specialInteger(10)
                             .switchOn()
                             .strokeBlock());
  add("programs-rename",
      Seed()
          .call(kCallRenameProgram)
          .put(30)
          .putAll(reinterpret_cast<const std::uint8_t*>("a name far longer than fits in"), 30)
          .call(kCallRenameProgram)
          .put(49)
          .call(kCallReadProgramName)
          .put(2));
  add("programs-read-name", Seed()
                                .call(kCallReadProgramName)
                                .put(0)
                                .call(kCallReadProgramName)
                                .put(2)
                                .call(kCallSetProgram)
                                .sane(7)
                                .call(kCallReadProgramName)
                                .put(2));
  add("dispatch-texts", Seed()
                            .dispatch(effGetParamName, kPointerConventionBuffer)
                            .dispatch(effGetParamLabel, kPointerShortBuffer)
                            .dispatch(effGetParamDisplay, kPointerConventionBuffer)
                            .dispatch(effGetProgramNameIndexed, kPointerConventionBuffer)
                            .dispatch(effGetEffectName, kPointerConventionBuffer)
                            .dispatch(effGetVendorString, kPointerConventionBuffer));
  add("dispatch-pins", Seed()
                           .dispatch(effGetOutputProperties, kPointerConventionBuffer)
                           .dispatch(effGetOutputProperties, kPointerConventionBuffer, 1)
                           .dispatch(effGetOutputProperties, kPointerConventionBuffer, kSaneIntegerCodes + 9)
                           .dispatch(effGetInputProperties, kPointerConventionBuffer));
  add("dispatch-can-do", Seed()
                             .dispatch(effCanDo, kPointerText)
                             .put(13)
                             .putAll(reinterpret_cast<const std::uint8_t*>("sendVstEvents"), 13)
                             .dispatch(effCanDo, kPointerNull)
                             .dispatch(effCanDo, kPointerText)
                             .put(0));
  add("dispatch-null-pointers", Seed()
                                    .dispatch(effGetProgramName, kPointerNull)
                                    .dispatch(effSetProgramName, kPointerNull)
                                    .dispatch(effEditGetRect, kPointerNull)
                                    .dispatch(effGetChunk, kPointerNull));
  add("dispatch-every-opcode", [] {
    Seed s;
    for (int opcode = 0; opcode < effGetNumMidiOutputChannels + 4; ++opcode) {
      if (opcode != effClose) {
        s.dispatch(opcode, kPointerShortBuffer);
      }
    }
    return s;
  }());
  add("dispatch-close-early", Seed().switchOn().strokeBlock().dispatch(effClose, kPointerNull).strokeBlock());
  add("editor-open-close", Seed()
                               .openEditor()
                               .message(kMessagePaint, 0, 0)
                               .ticks(4)
                               .call(kCallCloseEditor)
                               .openEditor()
                               .call(kCallCloseEditor)
                               .call(kCallCloseEditor));
  add("editor-bad-parents", Seed()
                                .call(kCallOpenEditor)
                                .put(kParentNull)
                                .call(kCallCloseEditor)
                                .call(kCallOpenEditor)
                                .put(kParentBogus)
                                .put(7)
                                .call(kCallCloseEditor)
                                .call(kCallOpenEditor)
                                .put(kParentStale));
  add("editor-knob-drag", Seed()
                              .openEditor()
                              .message(kMessageLeftDown, 40, 140)
                              .ticks(5)
                              .message(kMessageMouseMove, 200, 60)
                              .ticks(3)
                              .message(kMessageLeftUp, 200, 60));
  add("editor-digit-hold", Seed()
                               .openEditor()
                               .message(kMessageRightDown, 30, 20)
                               .ticks(8)
                               .ticks(8)
                               .message(kMessageRightUp, 30, 20));
  add("editor-scope-drags", Seed()
                                .openEditor()
                                .message(kMessageLeftUp, 2, 2)
                                .message(kMessageLeftDown, 120, 70)
                                .ticks(2)
                                .message(kMessageLeftUp, 120, 70)
                                .message(kMessageRightDown, 80, 70)
                                .ticks(2)
                                .message(kMessageRightUp, 80, 70));
  add("editor-extreme-positions", Seed()
                                      .openEditor()
                                      .message(kMessageLeftDown, 255, 255)
                                      .message(kMessageMouseMove, 226, 236)
                                      .ticks(3)
                                      .message(kMessageLeftUp, 225, 225));
  add("editor-timer-while-playing", Seed()
                                        .switchOn()
                                        .openEditor()
                                        .strokeBlock()
                                        .ticks(1)
                                        .strokeBlock()
                                        .message(kMessageTimer, 9, 9)
                                        .message(kMessageOther, 0, 0));
  add("editor-parent-destroyed", Seed()
                                     .openEditor()
                                     .call(kCallDestroyParent)
                                     .put(0)
                                     .message(kMessageMouseMove, 50, 50)
                                     .ticks(1)
                                     .call(kCallCloseEditor));
  add("editor-toggles", Seed()
                            .openEditor()
                            .click(148, 20) // T: the trace off
                            .click(156, 20) // C: the curve on
                            .click(164, 20) // M: mute
                            .click(68, 164) // monitor M
                            .click(76, 164) // monitor S
                            .click(84, 164) // monitor T
                            .at(kMessageLeftDown, 100, 70)
                            .ticks(3)
                            .at(kMessageMouseMove, 20, 70)
                            .ticks(2)
                            .at(kMessageLeftUp, 20, 70));
  add("editor-zoom-arrows", Seed()
                                .openEditor()
                                .click(2, 2)
                                .at(kMessageLeftDown, 203, 43)
                                .ticks(8)
                                .ticks(8)
                                .at(kMessageLeftUp, 203, 43)
                                .at(kMessageLeftDown, 203, 59)
                                .ticks(8)
                                .ticks(8)
                                .at(kMessageLeftUp, 203, 59)
                                .at(kMessageRightDown, 203, 43)
                                .ticks(1)
                                .at(kMessageRightUp, 203, 43));
  add("editor-filter-type-and-frequency", Seed()
                                              .openEditor()
                                              .at(kMessageRightDown, 196, 164)
                                              .ticks(8)
                                              .at(kMessageRightUp, 196, 164)
                                              .at(kMessageLeftDown, 110, 164)
                                              .ticks(8)
                                              .ticks(8)
                                              .at(kMessageLeftUp, 110, 164)
                                              .at(kMessageMouseMove, 220, 12)
                                              .at(kMessageMouseMove, 180, 16));
  add("editor-host-values", Seed()
                                .openEditor()
                                .setParameter(1, 1e30f)
                                .setParameter(16, kNaN)
                                .setParameter(7, -1e30f)
                                .message(kMessagePaint, 0, 0)
                                .message(kMessageMouseMove, 40, 140)
                                .ticks(2));
  return all;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
    std::printf("usage: fuzz_seed_writer FOLDER\n"
                "Writes the host-call fuzzer's seed inputs into FOLDER, one file per class of host call.\n");
    return argc == 2 ? 0 : 2;
  }
  for (const NamedSeed& s : seeds()) {
    const std::string path = std::string(argv[1]) + "/" + s.name;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(s.seed.bytes.data()), std::streamsize(s.seed.bytes.size()));
    if (!file) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
