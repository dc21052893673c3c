// vorix-render with --drum: a whole kit in one run, from the files' check to the outputs.
#pragma once

#include <string>

#include "tools/vorix-render/command_line.h"

// The exit status: 0, or 1 after a one-line reason on standard error with nothing written.
int renderKit(const RenderOptions& options, const std::string& modulePath);
