/*
 * One table ties each command-line name to its parameter id and help text, and lookup, listing and
 * the report of a run's values all go through it. A value given as text is parsed, checked against
 * the range in kParameterInfo in plain units, and only later divided by the maximum for the host.
 * The checks return an empty string for a usable value, otherwise the reason.
 */
#include "tools/vorix-render/render_parameters.h"

#include <cmath>
#include <iterator>

#include "tools/command-line/command_words.h"

namespace {

// The order here is the order of the printed list and of commandLineValues(). A new parameter
// needs only a row here for lookup and listing to find it.
constexpr RenderParameter kRenderParameters[] = {
    {"note", kNote, "MIDI note number of every note"},
    {"chan", kChannel, "MIDI channel"},
    {"length", kLength, "note length, in steps of 250 samples at 44.1 kHz"},
    {"mute", kMute, "1: no notes are sent (detection goes on)"},
    {"gain", kVelocityGain, "velocity gain: raw velocity = (gain x 4 + 127) x peak"},
    {"thresh", kThreshold, "a hit needs a level above thresh x 0.0003"},
    {"pscan", kPeakScan, "peak-scan time after a hit, samples at 44.1 kHz"},
    {"slope", kSlope, "envelope slope term, slope x 0.003"},
    {"headroom", kHeadroom, "envelope headroom"},
    {"ingain", kInputGain, "the filtered input is multiplied by 1 + 1.9 x ingain"},
    {"monmute", kMonitorMute, "1: the monitor output is silent"},
    {"montrig", kMonitorTrigger, "1: the monitor carries the raw input, 0: the conditioned signal"},
    {"filterhz", kFilterFreq, "trigger filter frequency in Hz"},
    {"res", kResonance, "notch pole radius setting"},
    {"type", kFilterType, "filter: 0 high-pass, 1 low-pass, 2 band-pass, 3 notch, 4 none"},
    {"zoom", kScopeZoom, "samples at 44.1 kHz per scope column"},
    {"masktime", kMaskTime, "lock-out after a hit, samples at 44.1 kHz"},
    {"curve", kCurve, "velocity curve"},
};

} // namespace

const RenderParameter* renderParameters(int& count) {
  count = static_cast<int>(std::size(kRenderParameters));
  return kRenderParameters;
}

// The match is exact and case-sensitive, and the name must come without its leading dashes.
std::optional<ParameterId> findRenderParameter(const std::string& name) {
  for (const RenderParameter& parameter : kRenderParameters) {
    if (name == parameter.name) {
      return parameter.id;
    }
  }
  return std::nullopt;
}

std::string checkParameterValue(ParameterId id, double value) {
  const ParameterInfo& info = kParameterInfo[id];
  // Both bounds are allowed. Infinities and NaN are refused here, so they do not reach the
  // division in normalisedValue().
  if (std::isfinite(value) && value >= info.minimum && value <= info.maximum) {
    return {};
  }
  char text[96];
  std::snprintf(text, sizeof text, "must lie between %g and %g", static_cast<double>(info.minimum),
                static_cast<double>(info.maximum));
  return text;
}

// `plain` is already overwritten when the range check fails, so a caller may use it only if the
// result is empty.
std::string readParameterValue(ParameterId id, const std::string& name, const char* text, double& plain) {
  if (!readNumber(text, plain)) {
    return name + " needs a number, not '" + text + "'";
  }
  std::string problem = checkParameterValue(id, plain);
  return problem.empty() ? problem : name + " " + text + ": " + problem;
}

// The minimum plays no part: with a maximum of 256, a plain 64 becomes 0.25, and
// TriggerHost::plainValue() multiplies it back to 64. The range is not checked here, so
// checkParameterValue() has to come first.
float normalisedValue(ParameterId id, double plainValue) {
  return static_cast<float>(plainValue / static_cast<double>(kParameterInfo[id].maximum));
}

// The start column comes from the caller's values, the program column from the defaults in
// kParameterInfo, so the two can differ.
void printParameterList(std::FILE* out, const float (&startValues)[kParameterCount]) {
  std::fprintf(out, "%-10s %8s %8s %8s %8s  %s\n", "name", "minimum", "maximum", "start", "program",
               "meaning");
  for (const RenderParameter& parameter : kRenderParameters) {
    const ParameterInfo& info = kParameterInfo[parameter.id];
    std::fprintf(out, "%-10s %8g %8g %8g %8g  %s\n", parameter.name, static_cast<double>(info.minimum),
                 static_cast<double>(info.maximum), static_cast<double>(startValues[parameter.id]),
                 static_cast<double>(info.defaultValue), parameter.meaning);
  }
}
