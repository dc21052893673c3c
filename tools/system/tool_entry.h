// Each tool defines runTool instead of main. The system's entry point (main on Linux, wmain on
// Windows) hands it the command line as UTF-8 text, and on Windows sets up the standard streams so
// that they carry the same bytes as on Linux.
#pragma once

int runTool(int argc, char** argv);
