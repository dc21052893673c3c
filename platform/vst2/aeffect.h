// The VST 2 binary interface: the record a host receives from the entry point, the requests in both
// directions and the event and pin records. Written from the published interface; field order,
// sizes and calling convention must match what every VST 2 host expects.
#pragma once

#include <cstdint>

#if defined(_WIN32)
// On 32-bit Windows the calling convention decides who clears the stack, so every function pointer
// crossing the interface must carry it; 64-bit Windows has a single convention and ignores the
// keyword.
#define VSTCALLBACK __cdecl
#else
#define VSTCALLBACK
#endif

using VstInt16 = std::int16_t;
using VstInt32 = std::int32_t;
using VstIntPtr = std::intptr_t;

// Packs four characters with the first in the highest byte, whatever the machine's byte order.
// Going through unsigned char keeps a character above 127 from spreading its sign into the higher
// bytes, and shifting as unsigned avoids signed overflow.
constexpr VstInt32 fourCharCode(char a, char b, char c, char d) {
  return static_cast<VstInt32>((static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
                               (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
                               (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
                               static_cast<std::uint32_t>(static_cast<unsigned char>(d)));
}

// Works out to 0x56737450; hosts compare the record's first field with it to tell a real effect
// from something else.
constexpr VstInt32 kEffectMagic = fourCharCode('V', 's', 't', 'P');

// Declared ahead because the function types below take a pointer to the record, while the record
// itself holds pointers of those types.
struct AEffect;

using audioMasterCallback = VstIntPtr(VSTCALLBACK*)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                    VstIntPtr value, void* ptr, float opt);
using AEffectDispatcherProc = VstIntPtr(VSTCALLBACK*)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                      VstIntPtr value, void* ptr, float opt);
using AEffectProcessProc = void(VSTCALLBACK*)(AEffect* effect, float** inputs, float** outputs,
                                              VstInt32 sampleFrames);
using AEffectProcessDoubleProc = void(VSTCALLBACK*)(AEffect* effect, double** inputs, double** outputs,
                                                    VstInt32 sampleFrames);
using AEffectSetParameterProc = void(VSTCALLBACK*)(AEffect* effect, VstInt32 index, float parameter);
using AEffectGetParameterProc = float(VSTCALLBACK*)(AEffect* effect, VstInt32 index);

// Shared memory layout between separately built binaries, so fields must not be reordered, resized
// or inserted. On 64-bit builds the compiler adds four bytes after magic and four after flags to
// align the pointer-sized fields that follow.
struct AEffect {
  VstInt32 magic;
  AEffectDispatcherProc dispatcher;
  AEffectProcessProc process; // the accumulating block call
  AEffectSetParameterProc setParameter;
  AEffectGetParameterProc getParameter;
  VstInt32 numPrograms;
  VstInt32 numParams;
  VstInt32 numInputs;
  VstInt32 numOutputs;
  // A combination of the effFlags bits below.
  VstInt32 flags;
  VstIntPtr resvd1;
  VstIntPtr resvd2;
  // The effect's latency in samples, which a host can use to line its output up with other tracks.
  VstInt32 initialDelay;
  VstInt32 realQualities;
  VstInt32 offQualities;
  float ioRatio;
  // For the effect's own use, typically its C++ object, so that the static callbacks can get back
  // to it.
  void* object;
  void* user;
  // Identifies the effect to hosts and, here, its presets as well; changing it cuts the link to
  // saved settings.
  VstInt32 uniqueID;
  VstInt32 version;
  // Overwrites the outputs, where process adds to what they already hold.
  AEffectProcessProc processReplacing;
  // Meaningful only when effFlagsCanDoubleReplacing is set.
  AEffectProcessDoubleProc processDoubleReplacing;
  // Padding that brings the record to its fixed size; a new field would have to be taken out of
  // these bytes.
  char future[56];
};

// The interface's numbers, as named constants: flags of the record, the requests each way and the
// pin flags.
inline constexpr VstInt32 effFlagsHasEditor = 1 << 0;
inline constexpr VstInt32 effFlagsHasClip = 1 << 1;
inline constexpr VstInt32 effFlagsHasVu = 1 << 2;
inline constexpr VstInt32 effFlagsCanMono = 1 << 3;
// Tells the host that processReplacing may be called.
inline constexpr VstInt32 effFlagsCanReplacing = 1 << 4;
// The effect saves its state as a block of its own through effGetChunk and effSetChunk, rather
// than as a list of parameter values.
inline constexpr VstInt32 effFlagsProgramChunks = 1 << 5;
// Bits 6 and 7 are left out, so this is 256 and not the next power after 32.
inline constexpr VstInt32 effFlagsIsSynth = 1 << 8;
inline constexpr VstInt32 effFlagsNoSoundInStop = 1 << 9;
inline constexpr VstInt32 effFlagsCanDoubleReplacing = 1 << 12;

// Requests from the host to the effect.
inline constexpr VstInt32 effOpen = 0;
// The last request a record may receive: the effect frees itself, and the pointer must not be used
// afterwards.
inline constexpr VstInt32 effClose = 1;
inline constexpr VstInt32 effSetProgram = 2;
inline constexpr VstInt32 effGetProgram = 3;
inline constexpr VstInt32 effSetProgramName = 4;
inline constexpr VstInt32 effGetProgramName = 5;
// Label here means the unit, such as "ms"; the value as text is effGetParamDisplay and the name is
// effGetParamName.
inline constexpr VstInt32 effGetParamLabel = 6;
inline constexpr VstInt32 effGetParamDisplay = 7;
inline constexpr VstInt32 effGetParamName = 8;
inline constexpr VstInt32 effGetVu = 9;
// The rate travels in the float argument opt, whereas effSetBlockSize passes its size in value.
inline constexpr VstInt32 effSetSampleRate = 10;
inline constexpr VstInt32 effSetBlockSize = 11;
// Switches processing on with value 1 and off with 0.
inline constexpr VstInt32 effMainsChanged = 12;
// ptr is the address of an ERect pointer, which the effect sets to its own rectangle.
inline constexpr VstInt32 effEditGetRect = 13;
// ptr is the parent window in which the effect creates its editor.
inline constexpr VstInt32 effEditOpen = 14;
inline constexpr VstInt32 effEditClose = 15;
inline constexpr VstInt32 effEditDraw = 16;
inline constexpr VstInt32 effEditMouse = 17;
inline constexpr VstInt32 effEditKey = 18;
inline constexpr VstInt32 effEditIdle = 19;
inline constexpr VstInt32 effEditTop = 20;
inline constexpr VstInt32 effEditSleep = 21;
inline constexpr VstInt32 effIdentify = 22;
inline constexpr VstInt32 effGetChunk = 23;
inline constexpr VstInt32 effSetChunk = 24;
inline constexpr VstInt32 effProcessEvents = 25;
inline constexpr VstInt32 effCanBeAutomated = 26;
inline constexpr VstInt32 effString2Parameter = 27;
inline constexpr VstInt32 effGetNumProgramCategories = 28;
inline constexpr VstInt32 effGetProgramNameIndexed = 29;
inline constexpr VstInt32 effCopyProgram = 30;
inline constexpr VstInt32 effConnectInput = 31;
inline constexpr VstInt32 effConnectOutput = 32;
inline constexpr VstInt32 effGetInputProperties = 33;
inline constexpr VstInt32 effGetOutputProperties = 34;
inline constexpr VstInt32 effGetPlugCategory = 35;
inline constexpr VstInt32 effGetCurrentPosition = 36;
inline constexpr VstInt32 effGetDestinationBuffer = 37;
inline constexpr VstInt32 effOfflineNotify = 38;
inline constexpr VstInt32 effOfflinePrepare = 39;
inline constexpr VstInt32 effOfflineRun = 40;
inline constexpr VstInt32 effProcessVarIo = 41;
inline constexpr VstInt32 effSetSpeakerArrangement = 42;
inline constexpr VstInt32 effSetBlockSizeAndSampleRate = 43;
inline constexpr VstInt32 effSetBypass = 44;
inline constexpr VstInt32 effGetEffectName = 45;
inline constexpr VstInt32 effGetErrorText = 46;
inline constexpr VstInt32 effGetVendorString = 47;
inline constexpr VstInt32 effGetProductString = 48;
inline constexpr VstInt32 effGetVendorVersion = 49;
inline constexpr VstInt32 effVendorSpecific = 50;
// ptr is the text of the question; 1 means yes, -1 means no and 0 means the effect does not know.
inline constexpr VstInt32 effCanDo = 51;
inline constexpr VstInt32 effGetTailSize = 52;
inline constexpr VstInt32 effIdle = 53;
inline constexpr VstInt32 effGetIcon = 54;
inline constexpr VstInt32 effSetViewPosition = 55;
inline constexpr VstInt32 effGetParameterProperties = 56;
inline constexpr VstInt32 effKeysRequired = 57;
inline constexpr VstInt32 effGetVstVersion = 58;
inline constexpr VstInt32 effEditKeyDown = 59;
inline constexpr VstInt32 effEditKeyUp = 60;
inline constexpr VstInt32 effSetEditKnobMode = 61;
inline constexpr VstInt32 effGetMidiProgramName = 62;
inline constexpr VstInt32 effGetCurrentMidiProgram = 63;
inline constexpr VstInt32 effGetMidiProgramCategory = 64;
inline constexpr VstInt32 effHasMidiProgramsChanged = 65;
inline constexpr VstInt32 effGetMidiKeyName = 66;
inline constexpr VstInt32 effBeginSetProgram = 67;
inline constexpr VstInt32 effEndSetProgram = 68;
inline constexpr VstInt32 effGetSpeakerArrangement = 69;
inline constexpr VstInt32 effShellGetNextPlugin = 70;
inline constexpr VstInt32 effStartProcess = 71;
inline constexpr VstInt32 effStopProcess = 72;
inline constexpr VstInt32 effSetTotalSampleToProcess = 73;
inline constexpr VstInt32 effSetPanLaw = 74;
inline constexpr VstInt32 effBeginLoadBank = 75;
inline constexpr VstInt32 effBeginLoadProgram = 76;
inline constexpr VstInt32 effSetProcessPrecision = 77;
inline constexpr VstInt32 effGetNumMidiInputChannels = 78;
inline constexpr VstInt32 effGetNumMidiOutputChannels = 79;

// Requests from the effect to the host.
inline constexpr VstInt32 audioMasterAutomate = 0;
// Often asked from inside the entry point, before the host has a record to recognise the effect
// by.
inline constexpr VstInt32 audioMasterVersion = 1;
inline constexpr VstInt32 audioMasterCurrentId = 2;
inline constexpr VstInt32 audioMasterIdle = 3;
inline constexpr VstInt32 audioMasterPinConnected = 4;
// The numbering jumps from 4 to 6, so these values cannot be replaced by a plain running
// enumeration.
inline constexpr VstInt32 audioMasterWantMidi = 6;
inline constexpr VstInt32 audioMasterGetTime = 7;
inline constexpr VstInt32 audioMasterProcessEvents = 8;

// Host buffer sizes the interface fixes for texts, terminator included.
constexpr int kVstMaxProgNameLen = 24;
// Leaves seven characters and the terminator.
constexpr int kVstMaxParamStrLen = 8; // a parameter's name, unit and display text
constexpr int kVstMaxEffectNameLen = 32;
constexpr int kVstMaxVendorStrLen = 64;
constexpr int kVstMaxProductStrLen = 64;
constexpr int kVstMaxLabelLen = 64;
constexpr int kVstMaxShortLabelLen = 8;

// The general form of an event: the type says which specific record the memory really holds, and
// the first four fields are common to both records here.
struct VstEvent {
  VstInt32 type;
  // For a MIDI event that is 32 - 8 = 24.
  VstInt32 byteSize; // size after the type and byteSize fields
  VstInt32 deltaFrames;
  VstInt32 flags;
  char data[16];
};

constexpr VstInt32 kVstMidiType = 1;

struct VstMidiEvent {
  VstInt32 type;
  VstInt32 byteSize;
  VstInt32 deltaFrames;
  VstInt32 flags;
  VstInt32 noteLength;
  VstInt32 noteOffset;
  // A short MIDI message: the status byte, then up to two data bytes. Plain char may be signed, so
  // a status such as 0x90 can read as negative until it is converted to unsigned.
  char midiData[4];
  char detune;
  char noteOffVelocity;
  char reserved1;
  char reserved2;
};

// A sender of more than two events must allocate beyond sizeof. On a 64-bit build the pointers
// begin at byte 16, so five events need 16 + 5 * 8 = 56 bytes while the declared struct has 32.
struct VstEvents {
  VstInt32 numEvents;
  VstIntPtr reserved;
  VstEvent* events[2]; // the list continues for as many entries as numEvents says
};

inline constexpr VstInt32 kVstPinIsActive = 1 << 0;
inline constexpr VstInt32 kVstPinIsStereo = 1 << 1;
inline constexpr VstInt32 kVstPinUseSpeaker = 1 << 2;

// Filled in by the effect in memory the host provides, so its size has to agree on both sides: 64
// + 4 + 4 + 8 + 48 = 128.
struct VstPinProperties {
  char label[kVstMaxLabelLen];
  VstInt32 flags;
  VstInt32 arrangementType;
  char shortLabel[kVstMaxShortLabelLen];
  char future[48];
};

// Holds edges rather than a size: the width is right - left and the height bottom - top.
struct ERect {
  VstInt16 top;
  VstInt16 left;
  VstInt16 bottom;
  VstInt16 right;
};

// The sizes are checked at compile time, because a mismatch would otherwise show only as corrupted
// fields inside a running host.
static_assert(sizeof(VstMidiEvent) == 32 && sizeof(VstEvent) == 32);
static_assert(sizeof(VstPinProperties) == 128);
static_assert(sizeof(ERect) == 8);
// Each of these two checks applies to one pointer size and passes trivially on the other. With
// 4-byte pointers the fields add up to 144 without padding; with 8-byte pointers they take 184 and
// the two gaps make 192.
static_assert(sizeof(void*) != 4 || sizeof(AEffect) == 144, "32-bit hosts expect a 144-byte record");
static_assert(sizeof(void*) != 8 || sizeof(AEffect) == 192, "64-bit hosts expect a 192-byte record");
