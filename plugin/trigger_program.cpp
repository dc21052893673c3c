/*
 * Copies a program's new name in, at most 23 bytes plus terminator.
 */
#include "plugin/trigger_program.h"

void TriggerProgram::rename(const char* text) {
  int length = 0;
  while (length < kProgramNameSize - 1 && text[length] != 0) {
    programName[length] = text[length];
    ++length;
  }
  programName[length] = 0;
}
