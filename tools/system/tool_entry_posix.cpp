/*
 * Passes the command line on unchanged; runTool's result becomes the exit status.
 */
#include "tools/system/tool_entry.h"

int main(int argc, char** argv) {
  return runTool(argc, argv);
}
