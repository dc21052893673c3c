// A host program and the module it loads must see one set of windows, as they do with the system's
// libraries on Windows: the module's window is a child of the host's and visible to its calls.
#include "platform/win32/native_test_hooks.h"
#include "platform/win32/native_windows.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

TEST(SharedLayer, WindowMadeInALoadedModuleIsTheHostsToo) {
  void* module = dlopen(LAYER_USER_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  using OpenChildWindow = HWND (*)(HWND);
  auto openChildWindow = reinterpret_cast<OpenChildWindow>(dlsym(module, "openChildWindow"));
  ASSERT_NE(openChildWindow, nullptr);

  const NativeObjectCounts before = nativeObjectCounts();
  HWND host = nativeCreateParentWindow(64, 64);
  HWND child = openChildWindow(host);
  ASSERT_NE(child, nullptr) << "the module knows the host's window";
  EXPECT_EQ(FindWindowExA(host, nullptr, "ModuleChild", nullptr), child);
  EXPECT_EQ(nativeWindowInfo(child).parent, host);
  DestroyWindow(host);
  EXPECT_TRUE(UnregisterClassA("ModuleChild", nullptr));
  EXPECT_EQ(nativeObjectCounts(), before);
  dlclose(module);
}

} // namespace
