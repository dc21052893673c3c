// vorix-show: loads a VST 2 module the way a host does and prints what the host sees: the effect
// record and names, the output pins, the capabilities, the editor's size, the parameters' names and
// start values and the program names.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/plugin_host.h"
#include "parameters/parameter_table.h"
#include "tools/system/tool_entry.h"

namespace {

// One live instance of the effect is created, and the print functions question it in turn through
// the same PluginHost. Part of the output is read straight from the AEffect record, the rest is
// asked of the effect through calls. The functions rely on a created effect, so runTool calls them
// only after createEffect has succeeded, and the programs come last because listing them changes
// the effect's state. The exit code is 2 for an unusable command line and 1 when the module or its
// effect cannot be had.
constexpr const char* kUsage = R"(usage: vorix-show [--version-answer=N] MODULE

Loads the VST 2 module MODULE (a .so, or a .dll under wine) through the host library, creates its
effect and prints what a host sees: the AEffect fields, the effect's name, vendor, product and
version, the output pins, the capabilities, the editor's size, the 25 parameters with the names,
units and value texts the effect gives and their start values (normalised as the host reads them,
and plain: normalised x the parameter's maximum) and the 8 program names.

  --version-answer=N  answer N to the effect's audioMasterVersion call (default 2400; 0 is a host
                      that claims no VST 2 version, to which the effect gives nothing)
  --help              print this text
)";

struct Options {
  std::string modulePath;
  // Taken from the host library's own default, so that the two cannot drift apart.
  VstIntPtr versionAnswer = HostOptions{}.versionAnswer;
};

// Returns false with a message when the command line is not usable.
bool parseOptions(int argc, char** argv, Options& options, bool& wantsHelp) {
  constexpr const char* kVersionOption = "--version-answer=";
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
      // Parsing goes on after this, so an unusable argument later in the line still ends in an
      // error instead of the help text.
      wantsHelp = true;
    } else if (std::strncmp(argument, kVersionOption, std::strlen(kVersionOption)) == 0) {
      // Base 10 is fixed, so a leading zero does not turn the number into an octal one.
      options.versionAnswer = std::strtol(argument + std::strlen(kVersionOption), nullptr, 10);
    } else if (argument[0] == '-' || !options.modulePath.empty()) {
      std::fprintf(stderr, "vorix-show: unexpected argument %s\n", argument);
      return false;
    } else {
      options.modulePath = argument;
    }
  }
  // A call for help needs no module.
  if (options.modulePath.empty() && !wantsHelp) {
    std::fprintf(stderr, "vorix-show: no module given\n");
    return false;
  }
  return true;
}

// Reads the code from its highest byte down, as four-character constants are written: 0x56737450
// gives "VstP". A byte that is not printable ASCII becomes '?', so the text always has four
// characters and cannot upset the terminal.
std::string fourCharText(VstInt32 code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = static_cast<char>((static_cast<std::uint32_t>(code) >> shift) & 0xff);
    // Bytes from 0x80 up fail this test whether char is signed (they are negative) or unsigned
    // (they are above 126).
    text += (c >= 32 && c < 127) ? c : '?';
  }
  return text;
}

// Joins the names of the set bits with spaces, in the order of the table and not of the bits. A
// bit the table lacks leaves no trace in the text, which is why the caller prints the hexadecimal
// value beside it.
std::string flagNames(VstInt32 flags) {
  struct Flag {
    VstInt32 bit;
    const char* name;
  };
  constexpr Flag kFlags[] = {
      {effFlagsHasEditor, "HasEditor"},
      {effFlagsHasClip, "HasClip"},
      {effFlagsHasVu, "HasVu"},
      {effFlagsCanMono, "CanMono"},
      {effFlagsCanReplacing, "CanReplacing"},
      {effFlagsProgramChunks, "ProgramChunks"},
      {effFlagsIsSynth, "IsSynth"},
      {effFlagsNoSoundInStop, "NoSoundInStop"},
      {effFlagsCanDoubleReplacing, "CanDoubleReplacing"},
  };
  std::string names;
  for (const Flag& flag : kFlags) {
    if ((flags & flag.bit) != 0) {
      // The first name goes in without a space, so the list has none at its start.
      names += names.empty() ? flag.name : std::string(" ") + flag.name;
    }
  }
  return names;
}

// Needs a created effect, since the record is dereferenced at once. The fields come first, then
// the version and names that the effect has to be asked for.
void printRecord(PluginHost& host) {
  const AEffect& effect = *host.effect();
  std::printf("AEffect\n");
  std::printf("  magic          '%s'\n", fourCharText(effect.magic).c_str());
  std::printf("  numPrograms    %d\n", effect.numPrograms);
  std::printf("  numParams      %d\n", effect.numParams);
  std::printf("  numInputs      %d\n", effect.numInputs);
  std::printf("  numOutputs     %d\n", effect.numOutputs);
  std::printf("  flags          0x%x (%s)\n", static_cast<unsigned>(effect.flags),
              flagNames(effect.flags).c_str());
  std::printf("  uniqueID       '%s' (0x%08x)\n", fourCharText(effect.uniqueID).c_str(),
              static_cast<unsigned>(effect.uniqueID));
  std::printf("  version        %d\n", effect.version);
  std::printf("  initialDelay   %d\n", effect.initialDelay);
  std::printf("  realQualities  %d\n", effect.realQualities);
  std::printf("  offQualities   %d\n", effect.offQualities);
  std::printf("  ioRatio        %g\n", static_cast<double>(effect.ioRatio));
  // The pointers are only compared with null here, not called.
  std::printf(
      "  procedures     dispatcher %s, process %s, processReplacing %s, setParameter %s, getParameter %s\n",
      effect.dispatcher ? "set" : "MISSING", effect.process ? "set" : "MISSING",
      effect.processReplacing ? "set" : "MISSING", effect.setParameter ? "set" : "MISSING",
      effect.getParameter ? "set" : "MISSING");
  // The cast gives %ld the type it expects, whatever width the dispatcher's result has on the
  // platform.
  std::printf("  VST version    %ld\n", static_cast<long>(host.dispatch(effGetVstVersion)));
  std::printf("Effect name     \"%s\"\n", host.readText(effGetEffectName).c_str());
  std::printf("Vendor          \"%s\" (version %ld)\n", host.readText(effGetVendorString).c_str(),
              static_cast<long>(host.vendorVersion()));
  std::printf("Product         \"%s\"\n", host.readText(effGetProductString).c_str());
}

void printPinsCapabilitiesAndEditor(PluginHost& host) {
  std::printf("Output pins\n");
  // Goes one index past the last output on purpose, to show how the effect answers for a pin it
  // does not have: with two outputs it asks for 0, 1 and 2.
  for (VstInt32 index = 0; index < host.effect()->numOutputs + 1; ++index) {
    // Cleared for each pin, so that a field the effect leaves alone does not show the previous
    // pin's value.
    VstPinProperties pin{};
    if (host.getOutputProperties(index, &pin) == 0) {
      std::printf("  %d  (none)\n", index);
      continue;
    }
    // The effect fills the label, perhaps to the last byte; %s needs the terminator.
    pin.label[sizeof pin.label - 1] = 0;
    std::printf("  %d  \"%s\"  flags 0x%x\n", index, pin.label, static_cast<unsigned>(pin.flags));
  }
  std::printf("Capabilities\n");
  for (const char* question :
       {"sendVstEvents", "sendVstMidiEvent", "receiveVstEvents", "receiveVstMidiEvent"}) {
    // The answer is printed raw: by the VST 2 convention 1 is yes, -1 is no and 0 is "don't know".
    std::printf("  %-20s %ld\n", question, static_cast<long>(host.canDo(question)));
  }
  std::optional<ERect> rect = host.editorRect();
  if (rect) {
    std::printf("Editor          %d x %d (top %d, left %d, bottom %d, right %d)\n", rect->right - rect->left,
                rect->bottom - rect->top, rect->top, rect->left, rect->bottom, rect->right);
  } else {
    std::printf("Editor          none\n");
  }
}

// Each parameter's name, value text and unit as the effect gives them, then its normalised value and,
// where the parameter table knows its maximum, the plain value.
void printParameters(PluginHost& host) {
  std::printf("Parameters (start values)\n");
  std::printf("  index  name     display  unit     normalised      plain\n");
  // The count is the effect's own, not the table's, so a module with another number of parameters
  // is still listed in full.
  for (VstInt32 index = 0; index < host.effect()->numParams; ++index) {
    const float normalised = host.getParameter(index);
    std::printf("  %5d  %-7s  %7s  %-7s  %10.6f", index, host.readText(effGetParamName, index).c_str(),
                host.readText(effGetParamDisplay, index).c_str(),
                host.readText(effGetParamLabel, index).c_str(), static_cast<double>(normalised));
    // Keeps the index inside kParameterInfo when the effect has more parameters than the table.
    if (index < kParameterCount) {
      // A normalised 0.5 with a maximum of 192 prints as 96.
      std::printf("  %9g", static_cast<double>(normalised * kParameterInfo[index].maximum));
    }
    std::printf("\n");
  }
}

// Last, since selecting a program loads its values over the start values.
void printPrograms(PluginHost& host) {
  // Has to be read before the loop, which changes the current program.
  std::printf("Programs (current: %ld)\n", static_cast<long>(host.program()));
  for (VstInt32 program = 0; program < host.effect()->numPrograms; ++program) {
    // The name call takes no index and answers for the current program, so each one is selected
    // first.
    host.setProgram(program);
    std::printf("  %d  \"%s\"\n", program, host.programName().c_str());
  }
  // The loop leaves the last program selected; this goes back to the first.
  host.setProgram(0);
}

} // namespace

int runTool(int argc, char** argv) {
  Options options;
  bool wantsHelp = false;
  if (!parseOptions(argc, argv, options, wantsHelp)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (wantsHelp) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // The answer is set when the host is made, because an effect may ask for the version while it is
  // being created.
  PluginHost host(HostOptions{.versionAnswer = options.versionAnswer});
  if (!host.load(options.modulePath)) {
    std::fprintf(stderr, "vorix-show: %s\n", host.error().c_str());
    return 1;
  }
  // Printed before the effect is created, so that the module and its entry point show even when no
  // effect comes of it.
  std::printf("Module          %s (entry point %s)\n", options.modulePath.c_str(), host.entryName().c_str());
  if (!host.createEffect()) {
    // Goes to stdout with the other findings: a module that gives no effect is a result too, for
    // instance with --version-answer=0.
    std::printf("Effect          none: %s\n", host.error().c_str());
    return 1;
  }
  printRecord(host);
  printPinsCapabilitiesAndEditor(host);
  printParameters(host);
  printPrograms(host);
  return 0;
}
