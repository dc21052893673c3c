#include "host/plugin_module.h"

#include <algorithm>
#include <array>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

#if defined(_WIN32)
// Windows hosts look for `main` only.
constexpr std::array kEntryNames{"main"};

// The path is UTF-8; LoadLibraryW takes any name, where LoadLibraryA knows only the code page's.
std::wstring widePath(const std::string& path) {
  int length = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), 0);
  MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), length);
  // LoadLibrary wants backslashes; paths from scripts and build files often have forward ones.
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  return wide;
}

void* openLibrary(const std::string& path, std::string& error) {
  HMODULE module = LoadLibraryW(widePath(path).c_str());
  if (module == nullptr) {
    DWORD code = GetLastError();
    char reason[256] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, reason,
                   sizeof reason, nullptr);
    error = "LoadLibrary failed with error " + std::to_string(code) + ": " + reason;
    error.erase(error.find_last_not_of(" \r\n.") + 1);
  }
  return reinterpret_cast<void*>(module);
}

PluginEntry findSymbol(void* handle, const char* name) {
  FARPROC address = GetProcAddress(static_cast<HMODULE>(handle), name);
  // Through the generic function type, which converts to any other without a warning.
  return reinterpret_cast<PluginEntry>(reinterpret_cast<void (*)()>(address));
}

void closeLibrary(void* handle) {
  FreeLibrary(static_cast<HMODULE>(handle));
}
#else
// Linux hosts look for `VSTPluginMain` first and fall back on the old name.
constexpr std::array kEntryNames{"VSTPluginMain", "main"};

void* openLibrary(const std::string& path, std::string& error) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    error = dlerror();
  }
  return handle;
}

PluginEntry findSymbol(void* handle, const char* name) {
  return reinterpret_cast<PluginEntry>(dlsym(handle, name));
}

void closeLibrary(void* handle) {
  dlclose(handle);
}
#endif

} // namespace

bool PluginModule::load(const std::string& path) {
  unload();
  errorText.clear();
  handle = openLibrary(path, errorText);
  if (handle == nullptr) {
    errorText = "cannot load " + path + ": " + errorText;
    return false;
  }
  for (const char* name : kEntryNames) {
    entryPoint = findSymbol(handle, name);
    if (entryPoint != nullptr) {
      foundName = name;
      return true;
    }
  }
  errorText = path + " exports no VST 2 entry point";
  unload();
  return false;
}

void PluginModule::unload() {
  if (handle != nullptr) {
    closeLibrary(handle);
  }
  handle = nullptr;
  entryPoint = nullptr;
  foundName.clear();
}
