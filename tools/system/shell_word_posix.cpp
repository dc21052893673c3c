/*
 * Wraps a word in single quotes; a quote inside must close them, stand escaped and reopen them, so
 * it's becomes 'it'\''s'.
 */
#include "tools/system/shell_word.h"

const char* const kPlainShellCharacters = "-_./=:,+";

std::string quotedShellWord(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}
