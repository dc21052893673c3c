// The words of the vorix-render command line that vorix-fit prints: the system's shell must read
// each back as the text it stands for.
#include "tools/system/shell_word.h"

#include <gtest/gtest.h>

namespace {

struct QuotedWord {
  const char* text;
  const char* posix;   // for a POSIX shell
  const char* windows; // for the C run-time library's reading of a Windows command line
};

constexpr QuotedWord kWords[] = {
    {"snare.wav", "snare.wav", "snare.wav"},
    {"/takes/snare-1.wav", "/takes/snare-1.wav", "/takes/snare-1.wav"},
    {"C:\\Takes\\snare.wav", "'C:\\Takes\\snare.wav'", "C:\\Takes\\snare.wav"},
    {"snare take.wav", "'snare take.wav'", "\"snare take.wav\""},
    {"caisse claire \xc3\xb6.wav", "'caisse claire \xc3\xb6.wav'", "\"caisse claire \xc3\xb6.wav\""},
    {"it's.wav", "'it'\\''s.wav'", "\"it's.wav\""},
    {"a \"b\".wav", "'a \"b\".wav'", "\"a \\\"b\\\".wav\""},
    {"C:\\a b\\", "'C:\\a b\\'", "\"C:\\a b\\\\\""},
    {"$HOME;x", "'$HOME;x'", "\"$HOME;x\""},
    {"", "''", "\"\""},
};

TEST(ShellWord, QuotesWhatTheShellWouldReadOtherwise) {
  for (const QuotedWord& word : kWords) {
#ifdef _WIN32
    EXPECT_EQ(shellWord(word.text), word.windows) << word.text;
#else
    EXPECT_EQ(shellWord(word.text), word.posix) << word.text;
#endif
  }
}

} // namespace
