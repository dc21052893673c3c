// Where the editor's reference pictures are: the Linux build renders every scene through its module
// and writes them; each Windows build renders the same scenes through its DLL and compares.
#pragma once

#include <string>

struct EditorPictureOptions {
  std::string module;         // --module=PATH or VORIX_MODULE
  std::string writeReference; // --write-reference=DIR: render and keep the pictures there
  std::string reference;      // --reference=DIR or VORIX_EDITOR_REFERENCE: compare with them
};

const EditorPictureOptions& editorPictureOptions();
