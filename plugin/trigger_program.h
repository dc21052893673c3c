// One of the effect's 8 programs: a full set of normalised parameter values and a name.
#pragma once

#include "parameters/parameter_table.h"

constexpr int kProgramCount = 8;
constexpr int kProgramNameSize = 24;  // the host's program name buffer, terminator included
constexpr int kProgramNameLength = 20;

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

struct TriggerProgram {
  float values[kParameterSlots]{};
  char name[kProgramNameSize] = "-- error --";

  // Stores text cut to what fits, always terminated.
  void rename(const char* text);
};
