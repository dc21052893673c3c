#include "tools/system/tool_entry.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>
#include <windows.h>

#include "tools/system/utf16_text.h"

// The command line as Windows holds it, in UTF-16, so that no name is lost to the code page.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    arguments.push_back(utf8Text(argv[i]));
  }
  std::vector<char*> pointers;
  for (std::string& argument : arguments) {
    pointers.push_back(argument.data());
  }
  pointers.push_back(nullptr);
  // Tables on standard output end their lines as on Linux, without a carriage return; a console
  // shows the UTF-8 of names in the messages as the characters they are.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  UINT consolePage = GetConsoleOutputCP();
  SetConsoleOutputCP(CP_UTF8);
  int status = runTool(argc, pointers.data());
  if (consolePage != 0) {
    SetConsoleOutputCP(consolePage);
  }
  return status;
}
