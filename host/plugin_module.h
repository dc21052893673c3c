// A VST 2 module loaded from a path, and the entry point a host calls to create its effect.
#pragma once

#include <string>

#include "platform/vst2/aeffect.h"

using PluginEntry = AEffect*(VSTCALLBACK*)(audioMasterCallback audioMaster);

class PluginModule {
public:
  PluginModule() = default;
  ~PluginModule() { unload(); }
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  // Loads the library (its path in UTF-8) and finds its entry point; on failure error() says why.
  bool load(const std::string& path);
  void unload();

  PluginEntry entry() const { return entryPoint; }
  // The exported name the entry point was found under.
  const std::string& entryName() const { return foundName; }
  const std::string& error() const { return errorText; }

private:
  void* handle = nullptr;
  PluginEntry entryPoint = nullptr;
  std::string foundName;
  std::string errorText;
};
