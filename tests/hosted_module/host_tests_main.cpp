// The host-level tests load the real module, whose path comes from the command line or the
// environment, so that the same program runs against the .so and, under wine, against the DLLs.
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "tests/hosted_module/hosted_effect.h"

namespace {
std::string moduleUnderTest;
constexpr const char* kModuleOption = "--module=";
} // namespace

const std::string& modulePath() {
  return moduleUnderTest;
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (const char* fromEnvironment = std::getenv("VORIX_MODULE")) {
    moduleUnderTest = fromEnvironment;
  }
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kModuleOption, std::strlen(kModuleOption)) == 0) {
      moduleUnderTest = argv[i] + std::strlen(kModuleOption);
    }
  }
  if (moduleUnderTest.empty()) {
    std::cerr << "usage: host_tests --module=PATH [gtest options] (or set VORIX_MODULE)\n";
    return 2;
  }
  return RUN_ALL_TESTS();
}
