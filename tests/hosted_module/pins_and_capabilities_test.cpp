// The output pins, the capabilities and the editor's size as a host asks for them.
#include <cstring>
#include <string>

#include "tests/hosted_module/hosted_effect.h"

namespace {

// Neither 0 nor 1, so a field that the module clears or sets to a small number no longer matches.
constexpr unsigned char kUntouched = 0xa5;

// Filling the raw bytes covers padding too, which lets the refusal test compare the whole struct.
VstPinProperties untouchedPin() {
  VstPinProperties pin;
  std::memset(&pin, kUntouched, sizeof pin);
  return pin;
}

bool allUntouched(const void* bytes, std::size_t size) {
  const auto* begin = static_cast<const unsigned char*>(bytes);
  for (std::size_t i = 0; i < size; ++i) {
    if (begin[i] != kUntouched) {
      return false;
    }
  }
  return true;
}

using PinsAndCapabilities = HostedEffect;

TEST_F(PinsAndCapabilities, BothOutputPinsAreActiveStereoTriggers) {
  for (VstInt32 index : {0, 1}) {
    SCOPED_TRACE(index);
    VstPinProperties pin = untouchedPin();
    EXPECT_EQ(host.getOutputProperties(index, &pin), 1);
    // The fill has no zero byte, so strnlen bounds the read if the module leaves the label
    // unterminated.
    EXPECT_EQ(std::string(pin.label, strnlen(pin.label, sizeof pin.label)),
              "Trigger " + std::to_string(index + 1));
    // Equality also rules out extra flag bits.
    EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
    // Fields the module does not fill must keep the caller's bytes.
    EXPECT_TRUE(allUntouched(&pin.arrangementType, sizeof pin.arrangementType));
    EXPECT_TRUE(allUntouched(pin.shortLabel, sizeof pin.shortLabel));
    EXPECT_TRUE(allUntouched(pin.future, sizeof pin.future));
  }
}

TEST_F(PinsAndCapabilities, OtherOutputPinsAreRefusedAndNothingIsWritten) {
  for (VstInt32 index : {2, 3, -1, 1000}) {
    SCOPED_TRACE(index);
    VstPinProperties pin = untouchedPin();
    EXPECT_EQ(host.getOutputProperties(index, &pin), 0);
    EXPECT_TRUE(allUntouched(&pin, sizeof pin));
  }
  // A null pointer gives 0 even for the valid indices 0 and 1.
  for (VstInt32 index : {0, 1, 2}) {
    EXPECT_EQ(host.getOutputProperties(index, nullptr), 0) << "index " << index;
  }
}

// The match is exact: different case, a trailing space or a missing last letter gives -1, as do
// the empty string and the receive capabilities.
TEST_F(PinsAndCapabilities, CanSendMidiAndNothingElse) {
  struct Case {
    const char* text;
    VstIntPtr answer;
  };
  const Case cases[] = {
      {"sendVstEvents", 1},        {"sendVstMidiEvent", 1}, {"receiveVstEvents", -1},
      {"receiveVstMidiEvent", -1}, {"SendVstEvents", -1},   {"sendVstEvents ", -1},
      {"sendVstEvent", -1},        {"bypass", -1},          {"", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host.canDo(c.text), c.answer) << '"' << c.text << '"';
  }
}

TEST_F(PinsAndCapabilities, EditorIs224By192Pixels) {
  std::optional<ERect> rect = host.editorRect();
  // An assertion, not an expectation, because the lines below dereference the optional.
  ASSERT_TRUE(rect.has_value());
  // With top and left at 0, bottom is the height and right the width.
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->bottom, 192);
  EXPECT_EQ(rect->right, 224);
}

} // namespace
