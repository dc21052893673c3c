/*
 * Fills one record of paths from the command line and then the environment before the tests run,
 * and the tests read it through editorPictureOptions().
 */
#include "editor_pictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

EditorPictureOptions options;

void takeOption(const char* argument, const char* name, std::string& into) {
  const std::size_t length = std::strlen(name);
  if (std::strncmp(argument, name, length) == 0) {
    into = argument + length;
  }
}

// Fills only a path that is still empty, so main calls it after reading the arguments:
// --module=a.so wins over VORIX_MODULE, while a bare --module= falls back to it.
void takeEnvironment(const char* name, std::string& into) {
  const char* set = std::getenv(name);
  if (into.empty() && set != nullptr) {
    into = set;
  }
}

} // namespace

const EditorPictureOptions& editorPictureOptions() {
  return options;
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    takeOption(argv[i], "--module=", options.module);
    takeOption(argv[i], "--write-reference=", options.writeReference);
    takeOption(argv[i], "--reference=", options.reference);
  }
  takeEnvironment("VORIX_MODULE", options.module);
  takeEnvironment("VORIX_EDITOR_REFERENCE", options.reference);
  return RUN_ALL_TESTS();
}
