// A word of a command line as the system's shell reads it back: the command lines the tools print
// for the user to run.
#pragma once

#include <string>

// As it is where that is safe, otherwise quoted: in single quotes for a POSIX shell; on Windows in
// double quotes as the C run-time library splits a command line (the command prompt and PowerShell
// hand it on so).
std::string shellWord(const std::string& text);

// Each system's part: the characters that need no quotes besides letters and digits, and the
// quoted form.
extern const char* const kPlainShellCharacters;
std::string quotedShellWord(const std::string& text);
