/*
 * Leaves a word bare when all its characters are plain and quotes it otherwise; an empty word is
 * quoted, or it would vanish.
 */
#include "tools/system/shell_word.h"

#include <cctype>
#include <cstring>

std::string shellWord(const std::string& text) {
  bool plain = !text.empty();
  for (char c : text) {
    // strchr also finds the terminating zero, so a zero character is ruled out first.
    plain = plain && (std::isalnum(static_cast<unsigned char>(c)) ||
                      (c != 0 && std::strchr(kPlainShellCharacters, c) != nullptr));
  }
  return plain ? text : quotedShellWord(text);
}
