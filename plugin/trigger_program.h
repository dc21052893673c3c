// One of the effect's 8 programs: a full set of normalised parameter values and a name.
#pragma once

#include "parameters/parameter_table.h"
#include "parameters/shared_word.h"

inline constexpr int kProgramCount = 8;
inline constexpr int kProgramNameSize = 24; // the host's program name buffer, terminator included
inline constexpr int kProgramNameLength = 20;

// The initial names, 20 characters a program, taken exactly as they stand.
inline constexpr char programNameBlock[] = " Duzavure + Vudided "
                                           "       empty        "
                                           "       empty        "
                                           "       empty        "
                                           "       empty        "
                                           "       empty        "
                                           "       empty        "
                                           "       empty        ";
static_assert(sizeof(programNameBlock) == kProgramCount * kProgramNameLength + 1);

// The host's thread and the editor's both store values into the current program, each a shared
// word; only the host's thread names programs.
class TriggerProgram {
public:
  float value(int index) const { return values[index].get(); }
  void setValue(int index, float normalised) { values[index].set(normalised); }
  const char* name() const { return programName; }
  // Stores text cut to what fits, always terminated.
  void rename(const char* text);

private:
  SharedWord<float> values[kParameterSlots];
  char programName[kProgramNameSize] = "-- error --";
};
