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

// The low byte of the stroke's start, which the fuzzer reads as a raw 16-bit number; strokeBlock
// puts a zero after it as the high byte, so the start is sample 100.
constexpr std::uint8_t kStrokeAt100 = 100;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// The smallest positive float, about 1.4e-45, to bring the signal path to the bottom of the float
// range.
constexpr float kDenormal = std::numeric_limits<float>::denorm_min();
constexpr float kLargest = std::numeric_limits<float>::max();

// Builds one input in the fuzzer's byte language.
class Seed {
public:
  // A call's code is its enumerator's own value: the fuzzer takes the byte modulo kHostCallCount,
  // which leaves a valid code as it is. The bytes that follow must come in the exact order in
  // which the fuzzer's handler for that call reads them. A missing or extra byte shifts the
  // meaning of everything after it without any error here.
  Seed& call(HostCall c) { return put(c); }
  // Every builder method ends up here or in putAll, and each returns the seed itself, so that a
  // session reads as one chain.
  Seed& put(std::uint8_t b) {
    bytes.push_back(b);
    return *this;
  }
  // Takes a value in 0..1 and spends one byte. Adding 0.5 rounds to the nearest code: 0 gives code
  // 0 and 1 gives kNormalisedCodes - 1, the last code before the special floats. A larger value
  // would run into those.
  Seed& normalised(float v) { return put(std::uint8_t(v * float(kNormalisedCodes - 1) + 0.5f)); }
  // Accepts any float. A value in the table costs one byte, its index placed after the normalised
  // codes; any other value is written out in full, so a caller need not know what the table holds.
  Seed& special(float v) {
    for (int i = 0; i < kSpecialFloatCount; ++i) {
      // Compared by bits, because a NaN equals nothing under ==, not even itself. It also keeps
      // 0.0 apart from -0.0.
      if (std::memcmp(&kSpecialFloats[i], &v, sizeof v) == 0) {
        return put(std::uint8_t(kNormalisedCodes + i));
      }
    }
    return rawFloat(v);
  }
  // Five bytes: the code that announces a raw float, then the float's memory as it lies on this
  // machine. The fuzzer must therefore run with the same byte order as this writer.
  Seed& rawFloat(float v) {
    put(kRawFloatCode);
    std::uint8_t b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    return putAll(b, sizeof b);
  }
  // One byte below kSaneIntegerCodes. From that value on, a byte selects a special integer
  // instead, so a larger v would change its meaning.
  Seed& sane(int v) { return put(std::uint8_t(v)); }
  // Here i is an index into the table of special integers, not the integer wanted. Reordering that
  // table changes what the seeds below do.
  Seed& specialInteger(int i) { return put(std::uint8_t(kSaneIntegerCodes + i)); }

  // Common sessions.
  Seed& switchOn() { return call(HostCall::kCallMains).sane(1); }
  // Index first, then value, as playCall reads them. Despite the argument's name, the value may be
  // anything, NaN and 1e30 included.
  Seed& setParameter(int index, float normalisedValue) {
    return call(HostCall::kCallSetParameter).sane(index).special(normalisedValue);
  }
  // A replacing block of frames (a perfect square's root times 8 / 8 ...): `root` gives root^2 / 8.
  Seed& block(int mode, int root, InputPattern pattern) {
    // Bit 0 of the mode chooses process over processReplacing, and the bits above it choose the
    // buffer layout: mode 3 is accumulating with layout 1. The root must be a sane code, for only
    // those are squared; root 60 gives 3600 / 8 = 450 frames. Any pattern other than silence reads
    // arguments of its own, which the caller appends next.
    return call(HostCall::kCallBlock).put(std::uint8_t(mode)).sane(root).put(pattern);
  }
  // Root 120 gives 14400 / 8 = 1800 frames. The stroke is 600 samples long and starts at 100, so
  // it lies wholly inside the block and is followed by 1100 samples of silence.
  Seed& strokeBlock(int mode = 0) {
    block(mode, 120, InputPattern::kInputStroke).put(kStrokeAt100).put(0);
    return normalised(0.9f);
  }
  // A request with index and value 0; a buffer comes filled with zeros.
  Seed& dispatch(VstInt32 opcode, PointerKind pointer, std::uint8_t indexSelector = 0) {
    // Written in the order dispatchAnything reads: opcode, index, value, pointer kind, float. The
    // opcode has to stay below 240, since a selector from there on announces a raw 32-bit opcode.
    // For a text pointer the caller appends the length and the characters.
    call(HostCall::kCallDispatch)
        .put(std::uint8_t(opcode))
        .put(indexSelector)
        .sane(0)
        .put(pointer)
        .normalised(0.0f);
    // The fuzzer reads a size byte only for a short buffer whose request has no written size of
    // its own. This condition has to match the one in dispatchAnything, or the fill byte below
    // would be taken for something else.
    if (pointer == PointerKind::kPointerShortBuffer && writtenSize(opcode) == 0) {
      put(3); // 4 bytes
    }
    if (pointer == PointerKind::kPointerConventionBuffer || pointer == PointerKind::kPointerShortBuffer) {
      put(0);
    }
    return *this;
  }
  // A message to the editor's current window, the position given by its two coordinate selectors.
  Seed& message(WindowMessageKind kind, std::uint8_t x, std::uint8_t y) {
    // The 1 answers targetWindow's one-in-eight choice: 0 would address the last remembered window
    // instead of the current one.
    call(HostCall::kCallWindowMessage).put(1).put(kind);
    if (kind == WindowMessageKind::kMessageTimer) {
      // Picks the editor's own timer id; a 1 would make the fuzzer read a raw one.
      put(0);
    }
    // Again a one-in-eight choice: anything but 0 means that two coordinate selectors follow
    // rather than a raw LPARAM.
    return put(1).put(x).put(y);
  }
  // The same at a client pixel inside the window.
  Seed& at(WindowMessageKind kind, int x, int y) {
    // x is used directly as its code, while y is scaled from 192 pixel rows to the range of codes.
    // Adding 191 before the division rounds up, so row 0 stays code 0 and no other row falls onto
    // it.
    return message(kind, std::uint8_t(x), std::uint8_t((y * kSaneCoordinateCodes + 191) / 192));
  }
  // Timer ticks of the editor's current window.
  Seed& ticks(int count) { return call(HostCall::kCallFireTimers).put(std::uint8_t(count - 1)).put(1); }
  // A left click that also dismisses the title picture, so that the scope takes presses.
  Seed& click(int x, int y) {
    // Press and release share one position, with a single timer round between them while the
    // button is down.
    return at(WindowMessageKind::kMessageLeftDown, x, y).ticks(1).at(WindowMessageKind::kMessageLeftUp, x, y);
  }
  // Creates a new parent window for each call. The fuzzer keeps them all and destroys them when
  // the session ends.
  Seed& openEditor() { return call(HostCall::kCallOpenEditor).put(ParentKind::kParentFresh); }

  // Writes no length. Where the fuzzer expects one, as for texts, the caller puts it first.
  Seed& putAll(const std::uint8_t* data, std::size_t size) {
    bytes.insert(bytes.end(), data, data + size);
    return *this;
  }

  // The finished input, written to its file byte for byte by main.
  std::vector<std::uint8_t> bytes;
};

// The name becomes the file's name, so it must be unique: a second seed of the same name would
// overwrite the first.
struct NamedSeed {
  const char* name;
  Seed seed;
};

std::vector<NamedSeed> seeds() {
  std::vector<NamedSeed> all;
  // Takes the seed by value because a chain returns a reference to a temporary Seed, which is gone
  // at the end of the statement. The copy is made before that.
  auto add = [&all](const char* name, Seed seed) { all.push_back({name, seed}); };
  add("strokes-replacing", Seed().switchOn().strokeBlock().strokeBlock());
  add("strokes-accumulating", Seed().switchOn().strokeBlock(1).strokeBlock(1));
  add("strokes-in-place", Seed().switchOn().strokeBlock(2).strokeBlock(3));
  // Modes 4 and 5 both select layout 2, once replacing and once accumulating. Root 10 names 100 /
  // 8 = 12 frames, so the effect is told of samples it gets no buffers for.
  add("no-buffers",
      Seed().switchOn().block(4, 10, InputPattern::kInputSilence).block(5, 0, InputPattern::kInputSilence));
  add("block-before-resume", Seed().strokeBlock().switchOn().strokeBlock());
  // Spelled out byte by byte because block() writes only sane roots. For a count below 0 the
  // fuzzer allocates buffers of length 0, so any sample access is caught.
  add("block-negative-count", Seed()
                                  .switchOn()
                                  .call(HostCall::kCallBlock)
                                  .put(0)
                                  .specialInteger(0)
                                  .put(InputPattern::kInputSilence)
                                  .call(HostCall::kCallBlock)
                                  .put(1)
                                  .specialInteger(9)
                                  .put(InputPattern::kInputSilence));
  // Root 3 gives 9 / 8 = 1 frame, the shortest block that has a sample.
  add("block-zero-and-one",
      Seed().switchOn().block(0, 0, InputPattern::kInputSilence).block(0, 3, InputPattern::kInputStroke));
  // The noise pattern reads a seed byte, here 7, and then its amplitude.
  add("block-long", Seed()
                        .switchOn()
                        .call(HostCall::kCallBlock)
                        .put(0)
                        .specialInteger(6)
                        .put(InputPattern::kInputNoise)
                        .put(7)
                        .normalised(0.5f));
  // The strokes afterwards matter as much as the NaN block: the output and detector checks run
  // after each block, so a NaN kept in the effect's state shows up there too.
  add("samples-nan",
      Seed().switchOn().block(0, 60, InputPattern::kInputConstant).special(kNaN).strokeBlock());
  add("samples-infinite",
      Seed().switchOn().block(0, 60, InputPattern::kInputAlternating).special(kInfinity).strokeBlock());
  // The 3 is the spacing less one, so every fourth sample of the 450 is overwritten with the
  // denormal.
  add("samples-denormal",
      Seed().switchOn().block(0, 60, InputPattern::kInputSprinkled).special(kDenormal).put(3).strokeBlock());
  // Spacing byte 0 means a spacing of 1: the large value replaces every sample, the stroke beneath
  // included.
  add("samples-huge",
      Seed().switchOn().block(1, 60, InputPattern::kInputSprinkled).special(kLargest).put(0).strokeBlock());
  // Read low byte first, the four bytes are 0x7FC0FFFF, a NaN with a payload. The block has 64 / 8
  // = 8 samples, but the input ends after the first, and the other seven stay 0.
  add("samples-raw-bits",
      Seed().switchOn().block(0, 8, InputPattern::kInputRawBits).put(0xFF).put(0xFF).put(0xC0).put(0x7F));
  add("rate-zero", Seed().call(HostCall::kCallSampleRate).special(0.0f).switchOn().strokeBlock());
  add("rate-negative", Seed().call(HostCall::kCallSampleRate).special(-44100.0f).switchOn().strokeBlock());
  add("rate-nan", Seed().call(HostCall::kCallSampleRate).special(kNaN).switchOn().strokeBlock());
  add("rate-huge", Seed().call(HostCall::kCallSampleRate).special(1e9f).switchOn().strokeBlock());
  add("rate-192k",
      Seed().call(HostCall::kCallSampleRate).special(192000.0f).switchOn().strokeBlock().strokeBlock());
  add("rate-32k",
      Seed().call(HostCall::kCallSampleRate).special(32000.0f).switchOn().strokeBlock().strokeBlock());
  // 1 Hz gives the longest clock step, 44100 units, and so tests the fuzzer's limit of 32002 +
  // 44100 = 76102 most closely.
  add("rate-1", Seed().call(HostCall::kCallSampleRate).special(1.0f).switchOn().strokeBlock());
  add("parameters-nan", Seed().setParameter(9, kNaN).setParameter(16, kNaN).switchOn().strokeBlock());
  add("parameters-infinite",
      Seed().setParameter(11, kInfinity).setParameter(20, -kInfinity).switchOn().strokeBlock());
  add("parameters-huge",
      Seed().setParameter(3, 1e30f).setParameter(24, -1e30f).setParameter(1, 1e30f).switchOn().strokeBlock());
  add("parameters-zoom-zero", Seed().setParameter(20, 0.0f).switchOn().strokeBlock().openEditor().ticks(3));
  // Uses the raw calls because setParameter() writes only sane indices. Reading a parameter takes
  // an index alone, without a value after it.
  add("parameters-out-of-range-index", Seed()
                                           .call(HostCall::kCallSetParameter)
                                           .specialInteger(2)
                                           .normalised(1.0f)
                                           .call(HostCall::kCallSetParameter)
                                           .specialInteger(9)
                                           .normalised(1.0f)
                                           .call(HostCall::kCallGetParameter)
                                           .specialInteger(0)
                                           .call(HostCall::kCallGetParameter)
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
                             .call(HostCall::kCallSetProgram)
                             .sane(3)
                             .call(HostCall::kCallSetProgram)
                             .specialInteger(0)
                             .call(HostCall::kCallSetProgram)
                             .specialInteger(10)
                             .switchOn()
                             .strokeBlock());
  // The first text is 30 characters, more than the 24 bytes of a program name. Length 49, one
  // above kLongestText, is the fuzzer's sign for 24 bytes without a terminator, and no characters
  // follow it. The final 2 hands the effect a buffer that already holds the current name.
  add("programs-rename",
      Seed()
          .call(HostCall::kCallRenameProgram)
          .put(30)
          .putAll(reinterpret_cast<const std::uint8_t*>("a name far longer than fits in"), 30)
          .call(HostCall::kCallRenameProgram)
          .put(49)
          .call(HostCall::kCallReadProgramName)
          .put(2));
  add("programs-read-name", Seed()
                                .call(HostCall::kCallReadProgramName)
                                .put(0)
                                .call(HostCall::kCallReadProgramName)
                                .put(2)
                                .call(HostCall::kCallSetProgram)
                                .sane(7)
                                .call(HostCall::kCallReadProgramName)
                                .put(2));
  add("dispatch-texts", Seed()
                            .dispatch(effGetParamName, PointerKind::kPointerConventionBuffer)
                            .dispatch(effGetParamLabel, PointerKind::kPointerShortBuffer)
                            .dispatch(effGetParamDisplay, PointerKind::kPointerConventionBuffer)
                            .dispatch(effGetProgramNameIndexed, PointerKind::kPointerConventionBuffer)
                            .dispatch(effGetEffectName, PointerKind::kPointerConventionBuffer)
                            .dispatch(effGetVendorString, PointerKind::kPointerConventionBuffer));
  // The third request passes its index selector past the sane codes, so the index comes from entry
  // 9 of the special integers.
  add("dispatch-pins",
      Seed()
          .dispatch(effGetOutputProperties, PointerKind::kPointerConventionBuffer)
          .dispatch(effGetOutputProperties, PointerKind::kPointerConventionBuffer, 1)
          .dispatch(effGetOutputProperties, PointerKind::kPointerConventionBuffer, kSaneIntegerCodes + 9)
          .dispatch(effGetInputProperties, PointerKind::kPointerConventionBuffer));
  // A text starts with its length: 13 for "sendVstEvents", and 0 for an empty text that is only a
  // terminator.
  add("dispatch-can-do", Seed()
                             .dispatch(effCanDo, PointerKind::kPointerText)
                             .put(13)
                             .putAll(reinterpret_cast<const std::uint8_t*>("sendVstEvents"), 13)
                             .dispatch(effCanDo, PointerKind::kPointerNull)
                             .dispatch(effCanDo, PointerKind::kPointerText)
                             .put(0));
  // The fuzzer reads the rectangle through the pointer whenever effEditGetRect answers 1, so the
  // effect must not give that answer for a null pointer.
  add("dispatch-null-pointers", Seed()
                                    .dispatch(effGetProgramName, PointerKind::kPointerNull)
                                    .dispatch(effSetProgramName, PointerKind::kPointerNull)
                                    .dispatch(effEditGetRect, PointerKind::kPointerNull)
                                    .dispatch(effGetChunk, PointerKind::kPointerNull));
  add("dispatch-every-opcode", [] {
    Seed s;
    for (int opcode = 0; opcode < effGetNumMidiOutputChannels + 4; ++opcode) {
      // Closing would end the session and leave the remaining opcodes unplayed; it has a seed of
      // its own below.
      if (opcode != effClose) {
        s.dispatch(opcode, PointerKind::kPointerShortBuffer);
      }
    }
    return s;
  }());
  // The byte after the close request is read by closeEffect, as its choice whether to close the
  // editor first. Nothing later is played, since play() stops once the record is null.
  add("dispatch-close-early",
      Seed().switchOn().strokeBlock().dispatch(effClose, PointerKind::kPointerNull).strokeBlock());
  // The second opening gets a second parent, and the last close finds no editor open.
  add("editor-open-close", Seed()
                               .openEditor()
                               .message(WindowMessageKind::kMessagePaint, 0, 0)
                               .ticks(4)
                               .call(HostCall::kCallCloseEditor)
                               .openEditor()
                               .call(HostCall::kCallCloseEditor)
                               .call(HostCall::kCallCloseEditor));
  // The bogus handle is 0x5000 + 7 = 0x5007. No fresh parent is ever created here, so the stale
  // choice finds an empty list and yields null as well.
  add("editor-bad-parents", Seed()
                                .call(HostCall::kCallOpenEditor)
                                .put(ParentKind::kParentNull)
                                .call(HostCall::kCallCloseEditor)
                                .call(HostCall::kCallOpenEditor)
                                .put(ParentKind::kParentBogus)
                                .put(7)
                                .call(HostCall::kCallCloseEditor)
                                .call(HostCall::kCallOpenEditor)
                                .put(ParentKind::kParentStale));
  add("editor-knob-drag", Seed()
                              .openEditor()
                              .message(WindowMessageKind::kMessageLeftDown, 40, 140)
                              .ticks(5)
                              .message(WindowMessageKind::kMessageMouseMove, 200, 60)
                              .ticks(3)
                              .message(WindowMessageKind::kMessageLeftUp, 200, 60));
  // One call fires at most 8 timer rounds, so a hold of 16 takes two.
  add("editor-digit-hold", Seed()
                               .openEditor()
                               .message(WindowMessageKind::kMessageRightDown, 30, 20)
                               .ticks(8)
                               .ticks(8)
                               .message(WindowMessageKind::kMessageRightUp, 30, 20));
  add("editor-scope-drags", Seed()
                                .openEditor()
                                .message(WindowMessageKind::kMessageLeftUp, 2, 2)
                                .message(WindowMessageKind::kMessageLeftDown, 120, 70)
                                .ticks(2)
                                .message(WindowMessageKind::kMessageLeftUp, 120, 70)
                                .message(WindowMessageKind::kMessageRightDown, 80, 70)
                                .ticks(2)
                                .message(WindowMessageKind::kMessageRightUp, 80, 70));
  add("editor-extreme-positions", Seed()
                                      .openEditor()
                                      .message(WindowMessageKind::kMessageLeftDown, 255, 255)
                                      .message(WindowMessageKind::kMessageMouseMove, 226, 236)
                                      .ticks(3)
                                      .message(WindowMessageKind::kMessageLeftUp, 225, 225));
  add("editor-timer-while-playing", Seed()
                                        .switchOn()
                                        .openEditor()
                                        .strokeBlock()
                                        .ticks(1)
                                        .strokeBlock()
                                        .message(WindowMessageKind::kMessageTimer, 9, 9)
                                        .message(WindowMessageKind::kMessageOther, 0, 0));
  // The 0 picks the only parent. Destroying a window destroys its children too, so the move, the
  // tick and the close come after the editor's window has been taken from it.
  add("editor-parent-destroyed", Seed()
                                     .openEditor()
                                     .call(HostCall::kCallDestroyParent)
                                     .put(0)
                                     .message(WindowMessageKind::kMessageMouseMove, 50, 50)
                                     .ticks(1)
                                     .call(HostCall::kCallCloseEditor));
  // These pixels are tied to the editor's layout. If a control moves, the seed still plays without
  // complaint but no longer reaches it.
  add("editor-toggles", Seed()
                            .openEditor()
                            .click(148, 20) // T: the trace off
                            .click(156, 20) // C: the curve on
                            .click(164, 20) // M: mute
                            .click(68, 164) // monitor M
                            .click(76, 164) // monitor S
                            .click(84, 164) // monitor T
                            .at(WindowMessageKind::kMessageLeftDown, 100, 70)
                            .ticks(3)
                            .at(WindowMessageKind::kMessageMouseMove, 20, 70)
                            .ticks(2)
                            .at(WindowMessageKind::kMessageLeftUp, 20, 70));
  add("editor-zoom-arrows", Seed()
                                .openEditor()
                                .click(2, 2)
                                .at(WindowMessageKind::kMessageLeftDown, 203, 43)
                                .ticks(8)
                                .ticks(8)
                                .at(WindowMessageKind::kMessageLeftUp, 203, 43)
                                .at(WindowMessageKind::kMessageLeftDown, 203, 59)
                                .ticks(8)
                                .ticks(8)
                                .at(WindowMessageKind::kMessageLeftUp, 203, 59)
                                .at(WindowMessageKind::kMessageRightDown, 203, 43)
                                .ticks(1)
                                .at(WindowMessageKind::kMessageRightUp, 203, 43));
  // The last two moves come after the release, so they pass over the editor with no button held.
  add("editor-filter-type-and-frequency", Seed()
                                              .openEditor()
                                              .at(WindowMessageKind::kMessageRightDown, 196, 164)
                                              .ticks(8)
                                              .at(WindowMessageKind::kMessageRightUp, 196, 164)
                                              .at(WindowMessageKind::kMessageLeftDown, 110, 164)
                                              .ticks(8)
                                              .ticks(8)
                                              .at(WindowMessageKind::kMessageLeftUp, 110, 164)
                                              .at(WindowMessageKind::kMessageMouseMove, 220, 12)
                                              .at(WindowMessageKind::kMessageMouseMove, 180, 16));
  // The values arrive while the editor is open, and the paint, move and ticks then give it
  // occasion to show them. Written out, 1e30 has 31 digits, which is what the fuzzer's checks on
  // the readout and digit texts are there for.
  add("editor-host-values", Seed()
                                .openEditor()
                                .setParameter(1, 1e30f)
                                .setParameter(16, kNaN)
                                .setParameter(7, -1e30f)
                                .message(WindowMessageKind::kMessagePaint, 0, 0)
                                .message(WindowMessageKind::kMessageMouseMove, 40, 140)
                                .ticks(2));
  return all;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
    std::printf("usage: fuzz_seed_writer FOLDER\n"
                "Writes the host-call fuzzer's seed inputs into FOLDER, one file per class of host call.\n");
    // Asking for help is a success; a wrong number of arguments prints the same text but exits
    // with 2.
    return argc == 2 ? 0 : 2;
  }
  for (const NamedSeed& s : seeds()) {
    // The folder must exist already, as opening a file does not create it.
    const std::string path = std::string(argv[1]) + "/" + s.name;
    // Binary mode keeps Windows from turning each byte 10 into two bytes, which would shift the
    // rest of the input.
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(s.seed.bytes.data()), std::streamsize(s.seed.bytes.size()));
    // A failed open leaves the stream in a failed state and the write then does nothing, so this
    // one test covers both. Seeds written before the failure stay in the folder.
    if (!file) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
