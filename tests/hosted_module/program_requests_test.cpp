// The 8 programs through the host's requests: names, the echo a host gets when its buffer already
// holds the name, renaming, and program numbers outside 0 to 7.
#include <cstring>
#include <string>

#include "parameters/parameter_table.h"
#include "tests/hosted_module/hosted_effect.h"

namespace {

constexpr const char* kFirstName = " Duzavure + Vudided ";
constexpr const char* kEmptyName = "       empty        ";
constexpr char kUntouched = 0x5a;

// A host buffer that holds `text` and beyond its terminator bytes the effect must not touch.
struct NameBuffer {
  explicit NameBuffer(const std::string& text) {
    std::memset(bytes, kUntouched, sizeof bytes);
    std::memcpy(bytes, text.c_str(), text.size() + 1);
  }
  std::string text() const { return std::string(bytes, strnlen(bytes, sizeof bytes)); }
  // The effect wrote at most the convention's 24 bytes.
  bool untouchedPastNameSize() const {
    for (std::size_t i = kVstMaxProgNameLen; i < sizeof bytes; ++i) {
      if (bytes[i] != kUntouched) {
        return false;
      }
    }
    return true;
  }
  char bytes[96];
};

using Programs = HostedEffect;

TEST_F(Programs, StartWithTheirInitialNames) {
  EXPECT_EQ(host.program(), 0);
  EXPECT_EQ(host.programName(), kFirstName);
  for (VstInt32 program = 1; program < 8; ++program) {
    host.setProgram(program);
    EXPECT_EQ(host.program(), program);
    EXPECT_EQ(host.programName(), kEmptyName) << "program " << program;
  }
  host.setProgram(0);
  EXPECT_EQ(host.programName(), kFirstName);
}

// The echo: a buffer already holding the current name gets the name, a blank and the program
// number counted from 1, within 24 bytes.
TEST_F(Programs, NameAlreadyInTheBufferGetsTheProgramNumber) {
  struct Case {
    VstInt32 program;
    std::string name; // given with setProgramName; empty keeps the initial name
    std::string heldByHost;
    std::string expected;
  };
  const Case cases[] = {
      {0, "", kFirstName, std::string(kFirstName) + " 1"},
      {3, "", kEmptyName, std::string(kEmptyName) + " 4"},
      {7, "", kEmptyName, std::string(kEmptyName) + " 8"},
      {3, "", kFirstName, kEmptyName},
      {3, "", std::string(kEmptyName) + " ", kEmptyName},
      {5, "Kick", "Kick", "Kick 6"},
      {5, "Kick", "kick", "Kick"},
      // 23 characters leave no room for the number.
      {2, "ABCDEFGHIJKLMNOPQRSTUVW", "ABCDEFGHIJKLMNOPQRSTUVW", "ABCDEFGHIJKLMNOPQRSTUVW"},
      {2, "ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQRSTU 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "program " << c.program << " holding \"" << c.heldByHost << "\"");
    host.setProgram(c.program);
    if (!c.name.empty()) {
      host.setProgramName(c.name);
    }
    NameBuffer buffer(c.heldByHost);
    EXPECT_EQ(host.getProgramName(buffer.bytes), 0);
    EXPECT_EQ(buffer.text(), c.expected);
    EXPECT_TRUE(buffer.untouchedPastNameSize());
  }
}

TEST_F(Programs, RenamingKeepsTheFirst23Characters) {
  const std::string thirty = "123456789012345678901234567890";
  host.setProgram(4);
  EXPECT_EQ(host.setProgramName(thirty), 0);
  NameBuffer buffer("");
  host.getProgramName(buffer.bytes);
  EXPECT_EQ(buffer.text(), thirty.substr(0, 23));
  EXPECT_EQ(buffer.bytes[23], 0);
  EXPECT_TRUE(buffer.untouchedPastNameSize());
  // Only the current program is renamed.
  host.setProgram(3);
  EXPECT_EQ(host.programName(), kEmptyName);
  host.setProgram(4);
  EXPECT_EQ(host.programName(), thirty.substr(0, 23));
}

TEST_F(Programs, NumbersOutsideTheProgramsAreIgnored) {
  host.setProgram(5);
  host.setParameter(kThreshold, 0.5f);
  for (VstInt32 outside : {8, 9, -1, 1000}) {
    host.setProgram(outside);
    EXPECT_EQ(host.program(), 5) << "program " << outside;
    EXPECT_EQ(host.programName(), kEmptyName);
    EXPECT_FLOAT_EQ(host.getParameter(kThreshold), 0.5f);
  }
}

TEST_F(Programs, NullNameBuffersAreRefused) {
  EXPECT_EQ(host.dispatch(effGetProgramName, 0, 0, nullptr), 0);
  EXPECT_EQ(host.dispatch(effSetProgramName, 0, 0, nullptr), 0);
  EXPECT_EQ(host.programName(), kFirstName);
}

// Selecting a program loads its values: the start note 36 gives way to the stored 38.
TEST_F(Programs, SelectingAProgramLoadsItsValues) {
  ASSERT_FLOAT_EQ(host.getParameter(kNote), 36.0f / 127.0f);
  host.setProgram(0);
  EXPECT_FLOAT_EQ(host.getParameter(kNote), 38.0f / 127.0f);
  host.setParameter(kNote, 0.5f);
  host.setProgram(2);
  EXPECT_FLOAT_EQ(host.getParameter(kNote), 38.0f / 127.0f);
  host.setProgram(0);
  EXPECT_FLOAT_EQ(host.getParameter(kNote), 0.5f);
}

// The first resume stores the current values, start values included, in the current program only.
TEST_F(Programs, FirstResumeStoresTheStartValuesInTheCurrentProgram) {
  host.resume();
  host.suspend();
  for (VstInt32 program = 1; program < 8; ++program) {
    host.setProgram(program);
    EXPECT_FLOAT_EQ(host.getParameter(kNote), 38.0f / 127.0f) << "program " << program;
  }
  host.setProgram(0);
  EXPECT_FLOAT_EQ(host.getParameter(kNote), 36.0f / 127.0f);
}

} // namespace
