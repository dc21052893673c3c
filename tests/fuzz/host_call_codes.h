// The byte language of the host-call fuzzer, shared by the fuzzer that reads it and the seed writer
// that writes the committed corpus in it. An input is a sequence of calls; each call is one code
// byte followed by its arguments, each argument one selector byte and, for raw values, its bytes.
#pragma once

#include "platform/vst2/aeffect.h"

#include <cstdint>
#include <limits>

enum class HostCall : std::uint8_t {
  kCallDispatch,        // opcode, index, value, pointer, opt
  kCallSetParameter,    // index, float
  kCallGetParameter,    // index
  kCallSampleRate,      // float, through effSetSampleRate
  kCallMains,           // value, through effMainsChanged
  kCallBlock,           // call mode, count, input pattern
  kCallSetProgram,      // value, through effSetProgram
  kCallRenameProgram,   // text, through effSetProgramName
  kCallReadProgramName, // buffer filling, through effGetProgramName
  kCallOpenEditor,      // parent, through effEditOpen
  kCallCloseEditor,     // through effEditClose
  kCallWindowMessage,   // message, wParam, position, to the editor's window
  kCallFireTimers,      // count
  kCallDestroyParent,   // the host's window goes, with the editor's child in it
};
constexpr int kHostCallCount = int(HostCall::kCallDestroyParent) + 1;

// A float argument: selectors below kNormalisedCodes give selector / (kNormalisedCodes - 1), the
// next ones the special values in order, kRawFloatCode four raw bytes of bits.
constexpr std::uint8_t kNormalisedCodes = 128;
inline constexpr float kSpecialFloats[] = {
    0.0f,
    -0.0f,
    -1.0f,
    2.0f,
    1.0000001f,
    std::numeric_limits<float>::quiet_NaN(),
    -std::numeric_limits<float>::quiet_NaN(),
    std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
    1e30f,
    -1e30f,
    std::numeric_limits<float>::max(),
    -std::numeric_limits<float>::max(),
    std::numeric_limits<float>::denorm_min(),
    -std::numeric_limits<float>::denorm_min(),
    std::numeric_limits<float>::min(),
    1e-30f,
    1e9f,
    -44100.0f,
    1.0f,
    22050.0f,
    32000.0f,
    44100.0f,
    48000.0f,
    88200.0f,
    96000.0f,
    192000.0f,
    1e6f,
    -1e6f,
    0.5f,
    -0.5f,
};
constexpr int kSpecialFloatCount = sizeof(kSpecialFloats) / sizeof(kSpecialFloats[0]);
constexpr std::uint8_t kRawFloatCode = 255;

// An integer argument: selectors below kSaneIntegerCodes give selector modulo the call's sane
// range, the next ones the special values, kRawIntegerCode raw bytes (4 for an index, 8 for a value).
constexpr std::uint8_t kSaneIntegerCodes = 200;
inline constexpr std::int64_t kSpecialIntegers[] = {
    -1,
    -2,
    25,
    199,
    200,
    1000,
    1 << 20,
    -(1 << 20),
    std::numeric_limits<std::int32_t>::max(),
    std::numeric_limits<std::int32_t>::min(),
    std::numeric_limits<std::int64_t>::max(),
    std::numeric_limits<std::int64_t>::min(),
};
constexpr int kSpecialIntegerCount = sizeof(kSpecialIntegers) / sizeof(kSpecialIntegers[0]);
constexpr std::uint8_t kRawIntegerCode = 255;

// The pointer handed to the dispatcher: none, a buffer of the size the interface fixes for the
// opcode (or, where the opcode writes nothing, a short one), or a zero-terminated text.
enum class PointerKind : std::uint8_t {
  kPointerNull,
  kPointerConventionBuffer,
  kPointerShortBuffer,
  kPointerText,
  kPointerParentWindow,
};
constexpr int kPointerKindCount = int(PointerKind::kPointerParentWindow) + 1;

// The buffer sizes the interface fixes for the requests that write into the host's memory.
struct WrittenBuffer {
  VstInt32 opcode;
  int size;
};
inline constexpr WrittenBuffer kWrittenBuffers[] = {
    {effGetProgramName, kVstMaxProgNameLen},
    {effGetParamLabel, kVstMaxParamStrLen},
    {effGetParamDisplay, kVstMaxParamStrLen},
    {effGetParamName, kVstMaxParamStrLen},
    {effEditGetRect, int(sizeof(ERect*))},
    {effGetChunk, int(sizeof(void*))},
    {effGetProgramNameIndexed, kVstMaxProgNameLen},
    {effGetInputProperties, int(sizeof(VstPinProperties))},
    {effGetOutputProperties, int(sizeof(VstPinProperties))},
    {effGetEffectName, 32},
    {effGetErrorText, 256},
    {effGetVendorString, kVstMaxLabelLen},
    {effGetProductString, kVstMaxLabelLen},
    {effShellGetNextPlugin, kVstMaxLabelLen},
};
// Opcodes below 240 are taken modulo this: every request the interface has, and a few beyond.
constexpr int kOpcodeRange = effGetNumMidiOutputChannels + 4;

// The buffer size the interface fixes for a request that writes into the host's memory, else 0.
constexpr int writtenSize(VstInt32 opcode) {
  for (const WrittenBuffer& b : kWrittenBuffers) {
    if (b.opcode == opcode) {
      return b.size;
    }
  }
  return 0;
}

// Block calls: the mode byte's lowest bit chooses process (1) or processReplacing (0), the rest the
// buffers' layout.
enum class BufferLayout : std::uint8_t {
  kBuffersSeparate,
  kBuffersInPlace, // input and output the same buffer, as some hosts do
  kBuffersNone,    // null buffer lists
};
constexpr int kBufferLayoutCount = int(BufferLayout::kBuffersNone) + 1;

enum class InputPattern : std::uint8_t {
  kInputSilence,
  kInputStroke,      // position, amplitude
  kInputNoise,       // seed, amplitude
  kInputConstant,    // float
  kInputSprinkled,   // float, spacing: the value at every n-th sample of a stroke
  kInputAlternating, // float: +value, -value, ...
  kInputRawBits,     // every sample from the input's bytes
};
constexpr int kInputPatternCount = int(InputPattern::kInputRawBits) + 1;

// Editor window messages.
enum class WindowMessageKind : std::uint8_t {
  kMessageMouseMove,
  kMessageLeftDown,
  kMessageLeftUp,
  kMessageRightDown,
  kMessageRightUp,
  kMessagePaint,
  kMessageEraseBackground,
  kMessageTimer,
  kMessageOther,
};
constexpr int kWindowMessageCount = int(WindowMessageKind::kMessageOther) + 1;

// Editor parents.
enum class ParentKind : std::uint8_t {
  kParentFresh,
  kParentNull,
  kParentStale, // the last parent made, perhaps already destroyed
  kParentBogus, // a handle that was never a window
};
constexpr int kParentKindCount = int(ParentKind::kParentBogus) + 1;

// A pointer coordinate: selectors below kSaneCoordinateCodes lie across the window (scaled to 0..255
// over 224 or 192 pixels), the next ones are the edges and extremes, kRawCoordinateCode two raw bytes.
constexpr std::uint8_t kSaneCoordinateCodes = 224;
inline constexpr std::int16_t kSpecialCoordinates[] = {-1,  0,   7,   8,      16,    207, 208, 223,
                                                       224, 191, 192, -32768, 32767, 255, 256, 640};
constexpr int kSpecialCoordinateCount = sizeof(kSpecialCoordinates) / sizeof(kSpecialCoordinates[0]);
constexpr std::uint8_t kRawCoordinateCode = 255;
