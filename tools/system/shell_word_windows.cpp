#include "tools/system/shell_word.h"

const char* const kPlainShellCharacters = "-_./\\=:,+";

// Backslashes are plain except before a quote, where each stands for half of them: those before a
// quote in the text and before the closing one are doubled.
std::string quotedShellWord(const std::string& text) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    quoted += c;
    backslashes = 0;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}
