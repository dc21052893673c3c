// The texts a host shows where it draws its own views: each parameter's name, unit and value text,
// and the effect's name, vendor, product and version. Every text is terminated within the buffer
// size the interface gives its request, and nothing beyond that size is touched.
#include <cstring>
#include <limits>
#include <string>

#include "parameters/parameter_table.h"
#include "tests/hosted_module/hosted_effect.h"

namespace {

constexpr char kMark = 'x';
constexpr std::size_t kRoomy = 256; // more than any request may write

struct WrittenText {
  VstIntPtr answer = 0;
  std::string text;          // up to the terminator, or the whole buffer when there is none
  std::size_t terminatorAt;  // kRoomy when there is none
  bool restUntouched = true; // every byte from the request's size on still holds the mark
};

WrittenText askText(PluginHost& host, VstInt32 opcode, VstInt32 index, std::size_t size) {
  char buffer[kRoomy];
  std::memset(buffer, kMark, sizeof buffer);
  WrittenText written;
  written.answer = host.dispatch(opcode, index, 0, buffer);
  written.terminatorAt = strnlen(buffer, sizeof buffer);
  written.text = std::string(buffer, written.terminatorAt);
  for (std::size_t i = size; i < sizeof buffer; ++i) {
    written.restUntouched = written.restUntouched && buffer[i] == kMark;
  }
  return written;
}

void expectParameterText(PluginHost& host, VstInt32 opcode, VstInt32 index, const std::string& expected) {
  const WrittenText written = askText(host, opcode, index, kVstMaxParamStrLen);
  EXPECT_EQ(written.text, expected);
  EXPECT_LT(written.terminatorAt, std::size_t(kVstMaxParamStrLen));
  EXPECT_TRUE(written.restUntouched);
  EXPECT_EQ(written.answer, 0);
}

struct NamedParameter {
  VstInt32 index;
  const char* name;
  const char* unit;
  const char* display; // at the start values, before the first resume
};

constexpr NamedParameter kNamedParameters[] = {
    {0, "spare", "", "0"},       {1, "NOTE", "", "36"},         {2, "CHAN.", "", "10"},
    {3, "LENGTH", "", "24"},     {4, "SCOPE T", "", "ON"},      {5, "SCOPE C", "", "OFF"},
    {6, "MUTE", "", "OFF"},      {7, "GAIN", "", "4"},          {8, "THRESH", "", "22"},
    {9, "P.SCAN", "ms", "3.72"}, {10, "SLOPE", "", "23"},       {11, "HEADRM", "", "277"},
    {12, "IN GAIN", "", "3"},    {13, "MON M", "", "ON"},       {14, "MON S", "", "OFF"},
    {15, "MON T", "", "OFF"},    {16, "FILTER", "Hz", "6492"},  {17, "RES", "", "680"},
    {18, "TYPE", "", "BP"},      {19, "block", "samples", "0"}, {20, "zoom", "", "10"},
    {21, "filt mk", "", "61"},   {22, "mask mk", "", "40"},     {23, "mask", "ms", "10.07"},
    {24, "curve", "", "96"},
};

using HostTexts = HostedEffect;

TEST_F(HostTexts, EveryParameterHasItsNameUnitAndStartValueWithinEightBytes) {
  ASSERT_EQ(std::size(kNamedParameters), std::size_t(host.effect()->numParams));
  for (const NamedParameter& p : kNamedParameters) {
    SCOPED_TRACE(testing::Message() << "parameter " << p.index);
    expectParameterText(host, effGetParamName, p.index, p.name);
    expectParameterText(host, effGetParamLabel, p.index, p.unit);
    expectParameterText(host, effGetParamDisplay, p.index, p.display);
  }
}

TEST_F(HostTexts, IndicesOutsideTheTableGetEmptyTexts) {
  for (VstInt32 index :
       {-1, 25, 200, std::numeric_limits<VstInt32>::min(), std::numeric_limits<VstInt32>::max()}) {
    for (VstInt32 opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay}) {
      SCOPED_TRACE(testing::Message() << "request " << opcode << " index " << index);
      expectParameterText(host, opcode, index, "");
    }
  }
}

struct DisplayCase {
  VstInt32 index;
  float plain;      // handed over as plain / maximum
  float sampleRate; // the rate of a resume before the value is set; 0 for none
  const char* display;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

const DisplayCase kDisplayCases[] = {
    // Digit fields: the whole part, beyond what the field can hold its nearest end.
    {1, 127, 0, "127"},
    {1, -127, 0, "-127"},
    {16, 20000, 0, "20000"},
    {16, 200000, 0, "99999"},
    {3, kNaN, 0, "0"},
    // Toggles: on from a whole 1, as the lamp shows.
    {4, 0, 0, "OFF"},
    {6, 1, 0, "ON"},
    {13, 0.5f, 0, "OFF"},
    {15, 2, 0, "ON"},
    // The filter type's icon.
    {18, 0, 0, "HP"},
    {18, 1, 0, "LP"},
    {18, 3, 0, "NOTCH"},
    {18, 4, 0, "OFF"},
    {18, 7, 0, "OFF"},
    // Knobs and the rest: the readout's number, at most 7 digits, 0 for what is not a number.
    {8, 256, 0, "256"},
    {10, 0.75f * 100, 0, "75"},
    {7, 1e30f, 0, "9999999"},
    {17, kNaN, 0, "0"},
    {24, 192, 0, "192"},
    // The time readouts: milliseconds with two decimals, cut, the same at every rate.
    {9, 0, 0, "1.00"},
    {9, 256, 0, "6.80"},
    {9, 512, 0, "12.60"},
    {9, 120, 48000, "3.72"},
    {9, 120, 96000, "3.72"},
    {23, 500, 44100, "12.33"},
    {23, 1e30f, 0, "226758"}, // its decimals do not fit
};

TEST_F(HostTexts, DisplayTextsShowTheValueAsThePanelDoes) {
  for (const DisplayCase& c : kDisplayCases) {
    SCOPED_TRACE(testing::Message() << "parameter " << c.index << " at " << c.plain << ", rate "
                                    << c.sampleRate);
    PluginHost fresh;
    ASSERT_TRUE(fresh.load(modulePath()) && fresh.createEffect()) << fresh.error();
    if (c.sampleRate > 0) {
      fresh.setSampleRate(c.sampleRate);
      fresh.resume();
    }
    fresh.setParameter(c.index, c.plain / kParameterInfo[c.index].maximum);
    expectParameterText(fresh, effGetParamDisplay, c.index, c.display);
  }
}

// The badge's count: the samples the last block took through detection.
TEST_F(HostTexts, BlockCountIsShownInSamples) {
  host.setSampleRate(44100.0f);
  host.resume();
  for (int frames : {300, 4096, 1}) {
    MonoBuffers buffers(frames, 0.0f, 0.0f);
    host.processReplacing(buffers.inputs(), buffers.outputs(), frames);
    expectParameterText(host, effGetParamDisplay, kBlockCount, std::to_string(frames));
  }
}

struct IdentityText {
  VstInt32 opcode;
  std::size_t size; // the buffer size the interface gives the request
  const char* text;
};

constexpr IdentityText kIdentityTexts[] = {
    {effGetEffectName, kVstMaxEffectNameLen, "Vorix Trigger"},
    {effGetVendorString, kVstMaxVendorStrLen, "Vorix"},
    {effGetProductString, kVstMaxProductStrLen, "Vorix Trigger"},
};

TEST_F(HostTexts, EffectNameVendorAndProductFitTheirBuffers) {
  for (const IdentityText& identity : kIdentityTexts) {
    SCOPED_TRACE(testing::Message() << "request " << identity.opcode);
    const WrittenText written = askText(host, identity.opcode, 0, identity.size);
    EXPECT_EQ(written.answer, 1);
    EXPECT_EQ(written.text, identity.text);
    EXPECT_LT(written.terminatorAt, identity.size);
    EXPECT_TRUE(written.restUntouched);
  }
}

TEST_F(HostTexts, VendorVersionIsTheProjectVersion) {
  EXPECT_EQ(host.vendorVersion(), 1000); // 1.0.0
}

TEST_F(HostTexts, RequestsWithoutABufferAnswerZero) {
  for (VstInt32 opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay, effGetEffectName,
                          effGetVendorString, effGetProductString}) {
    EXPECT_EQ(host.dispatch(opcode, 1, 0, nullptr), 0) << "request " << opcode;
  }
}

} // namespace
