// Text between the tools' UTF-8 and the UTF-16 of Windows' wide-character calls.
#pragma once

#include <string>

std::wstring utf16Text(const std::string& text);
std::string utf8Text(const wchar_t* text);
