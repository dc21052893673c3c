// Preset files and a hosted effect: what identifies the effect's presets, loading a program into it
// the way a host does, and reading its current settings back as a program.
#pragma once

#include "host/plugin_host.h"
#include "presets/preset_file.h"

// The effect's unique id, version and parameter count, as its record gives them.
PresetIdentity presetIdentity(const AEffect& effect);

// Renames the current program, then hands every value to setParameter in index order.
void loadPreset(PluginHost& host, const PresetProgram& program);

// The current program's name and every parameter as getParameter gives it.
PresetProgram currentPreset(PluginHost& host);
