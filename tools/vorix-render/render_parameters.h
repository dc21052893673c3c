// The parameters the command line sets, by the short names of their panel labels, and the checks a
// plain value must pass before it goes to the module.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "parameters/parameter_table.h"

struct RenderParameter {
  const char* name; // the option name, without the leading dashes
  ParameterId id;
  const char* meaning;
};

// Every parameter the command line can set, in index order.
const RenderParameter* renderParameters(int& count);

std::optional<ParameterId> findRenderParameter(const std::string& name);

// Empty when `value` (plain units) lies within the parameter's range; otherwise why it does not.
std::string checkParameterValue(ParameterId id, double value);

// `text` as the plain value of parameter `id`, named `name` on the command line; an empty result or
// why it is not usable ("--thresh 300: must lie between 0 and 256").
std::string readParameterValue(ParameterId id, const std::string& name, const char* text, double& plain);

// The value the host hands setParameter for a plain value: plain divided by the maximum.
float normalisedValue(ParameterId id, double plainValue);

// One line per parameter: name, range, the module's start value, the programs' default, meaning.
// `startValues` holds the module's plain values as a host reads them after loading it.
void printParameterList(std::FILE* out, const float (&startValues)[kParameterCount]);
