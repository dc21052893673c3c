/*
 * Converts between UTF-8 and UTF-16, asking Windows first for the length and then for the text.
 */
#include "tools/system/utf16_text.h"

#include <windows.h>

std::wstring utf16Text(const std::string& text) {
  int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::string utf8Text(const wchar_t* text) {
  // The -1 makes the length include the terminating zero, which pop_back removes. After a failure
  // the single placeholder character goes instead, leaving an empty string.
  int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
  narrow.pop_back();
  return narrow;
}
