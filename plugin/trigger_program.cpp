#include "plugin/trigger_program.h"

void TriggerProgram::rename(const char* text) {
  int length = 0;
  while (length < kProgramNameSize - 1 && text[length] != 0) {
    name[length] = text[length];
    ++length;
  }
  name[length] = 0;
}
