// vorix-snapshot: opens the editor of a VST 2 module the way a host does, brings it into a given
// state (parameters, strokes through the engine, the curve view, a readout under the pointer) and
// writes what the editor's window shows to a PNG file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/editor_frame.h"
#include "host/editor_scene.h"
#include "host/plugin_host.h"
#include "parameters/parameter_table.h"
#include "tools/canvas/png_file.h"

namespace {

// The command line becomes an Options record, sceneOf turns that into an ordered list of actions,
// and snapshot plays the list on a freshly opened editor and saves the picture. The order of the
// steps is therefore fixed in sceneOf and does not follow the arguments, except that parameter
// settings keep their order among themselves. The exit code is 2 for an unusable command line and
// 1 when the module, the editor or the output file fails.
constexpr const char* kUsage = R"(usage: vorix-snapshot [options] MODULE OUTPUT.png

Loads the VST 2 module MODULE through the host library, opens its editor in a window of the
editor's size, brings it into the state the options describe and writes what the editor's window
shows to OUTPUT.png. No display is needed: the window and its pixels are those of our Win32 layer,
so MODULE is the build's module over the shared layer (vorixtrigger-shared-layer.so), not the
installed plug-in, whose editor lives in a host's X11 window. Unless --title is given, a click on the bare panel first dismisses the title
picture, as a user's first click does. The steps run in this order: switch on (when strokes are
asked for), parameters, strokes, the click, the pointer, two timer ticks.

  --set=INDEX=VALUE  set parameter INDEX (0 to 24) to VALUE in its own units, as a host does
                     (VALUE / maximum, normalised); may be given many times
  --strokes=N[:PEAK] switch the effect on at 44100 Hz and play N drum strokes of peak PEAK
                     (default 0.8) through the engine
  --curve=CURVE      the curve view (T off, C on) of velocity curve CURVE (0 to 192)
  --hover=X,Y        move the pointer to (X, Y) of the editor's window; over a knob or the badge the
                     scope shows its value (P.SCAN's knob is at 104,128, the badge at 196,18)
  --title            keep the title picture
  --scale=N          write every pixel as N x N pixels (default 1)
  --help             print this text

Example: vorix-snapshot --strokes=2 --hover=104,128 build/native/plugin/vorixtrigger-shared-layer.so trace.png
)";

struct Options {
  std::string modulePath;
  std::string outputPath;
  // In command-line order, with --curve adding to the same list; for a parameter set twice the
  // later value is applied last.
  std::vector<SceneAction> settings;
  // 0 leaves out both the strokes and the switching on.
  int strokes = 0;
  float peak = 0.8f;
  bool hover = false;
  int hoverX = 0;
  int hoverY = 0;
  bool keepTitle = false;
  int scale = 1;
};

// On a match `rest` points into the argument itself, just past the prefix; otherwise it is left as
// it was.
bool startsWith(const char* argument, const char* prefix, const char*& rest) {
  const std::size_t length = std::strlen(prefix);
  if (std::strncmp(argument, prefix, length) != 0) {
    return false;
  }
  rest = argument + length;
  return true;
}

bool parseSetting(const char* text, Options& options) {
  int index = 0;
  float value = 0.0f;
  // Both numbers must be read, and the index is checked here so that the scene gets only
  // parameters that exist.
  if (std::sscanf(text, "%d=%f", &index, &value) != 2 || !isParameterIndex(index)) {
    return false;
  }
  options.settings.push_back({SceneStep::kSet, index, value});
  return true;
}

// Stands for three settings: the trace off, the curve view on, and the curve itself. They go into
// the common list, so a later --set can still change them.
bool parseCurve(const char* text, Options& options) {
  float curve = 0.0f;
  if (std::sscanf(text, "%f", &curve) != 1) {
    return false;
  }
  options.settings.push_back({SceneStep::kSet, kScopeTrace, 0.0f});
  options.settings.push_back({SceneStep::kSet, kScopeCurve, 1.0f});
  options.settings.push_back({SceneStep::kSet, kCurve, curve});
  return true;
}

// Returns false for whatever it cannot use, and the caller then prints the usage. Options may
// already be partly changed by then, so they must not be used after a failure.
bool parseArgument(const char* argument, Options& options) {
  const char* rest = nullptr;
  if (startsWith(argument, "--set=", rest)) {
    return parseSetting(rest, options);
  }
  if (startsWith(argument, "--strokes=", rest)) {
    // One number is enough: "3" keeps the default peak of 0.8, "3:0.5" replaces it.
    return std::sscanf(rest, "%d:%f", &options.strokes, &options.peak) >= 1 && options.strokes >= 0;
  }
  if (startsWith(argument, "--curve=", rest)) {
    return parseCurve(rest, options);
  }
  if (startsWith(argument, "--hover=", rest)) {
    options.hover = true;
    return std::sscanf(rest, "%d,%d", &options.hoverX, &options.hoverY) == 2;
  }
  if (startsWith(argument, "--scale=", rest)) {
    return std::sscanf(rest, "%d", &options.scale) == 1 && options.scale >= 1 && options.scale <= 16;
  }
  if (std::strcmp(argument, "--title") == 0) {
    options.keepTitle = true;
    return true;
  }
  // Comes after the known options, so that a mistyped one is refused instead of being taken for a
  // path.
  if (argument[0] == '-') {
    return false;
  }
  // The first path is the module and the second the output; a third finds both filled and is
  // refused below.
  std::string& path = options.modulePath.empty() ? options.modulePath : options.outputPath;
  if (!options.outputPath.empty()) {
    return false;
  }
  path = argument;
  return true;
}

// With --strokes=2 --hover=104,128 the list is: resume, two strokes at 0.8, the click, the move,
// two ticks.
std::vector<SceneAction> sceneOf(const Options& options) {
  std::vector<SceneAction> actions;
  if (options.strokes > 0) {
    actions.push_back({SceneStep::kResume});
  }
  // Before the strokes, so that they are played with these values.
  actions.insert(actions.end(), options.settings.begin(), options.settings.end());
  if (options.strokes > 0) {
    actions.push_back({SceneStep::kStrokes, options.strokes, options.peak});
  }
  if (!options.keepTitle) {
    // The point (4, 4) is the bare panel, where a click dismisses the title picture and turns no
    // knob.
    actions.push_back({SceneStep::kClick, 0, 0.0f, 4, 4});
  }
  if (options.hover) {
    actions.push_back({SceneStep::kMove, 0, 0.0f, options.hoverX, options.hoverY});
  } else if (!options.keepTitle) {
    // Something must ask for the scope after the click; the host's parameter call does.
    actions.push_back({SceneStep::kSet, kSpare, 0.0f});
  }
  // Last, so that the timer's work comes after all the changes and shows in the picture.
  actions.push_back({SceneStep::kTicks, 2});
  return actions;
}

int snapshot(const Options& options) {
  PluginHost host;
  // The effect is created only if the module loaded; the host's error text serves both failures.
  if (!host.load(options.modulePath) || !host.createEffect()) {
    std::fprintf(stderr, "vorix-snapshot: %s\n", host.error().c_str());
    return 1;
  }
  ERect* rect = nullptr;
  // The effect hands back a pointer to its own rectangle, so both the answer and the pointer are
  // checked before the size is read.
  if (host.dispatch(effEditGetRect, 0, 0, &rect) != 1 || rect == nullptr) {
    std::fprintf(stderr, "vorix-snapshot: the effect has no editor\n");
    return 1;
  }
  // Declared after the host, so it is destroyed before it.
  EditorFrame frame(rect->right - rect->left, rect->bottom - rect->top);
  if (!openEditor(host, frame)) {
    std::fprintf(stderr, "vorix-snapshot: the editor did not open a window (is MODULE the one over the "
                         "shared layer?)\n");
    return 1;
  }
  runScene(host, frame, sceneOf(options));
  // Taken while the editor is still open, since closing it ends the window the picture comes from.
  const EditorPicture picture = frame.editorPicture();
  closeEditor(host);
  // No sRGB chunk, so that the README's pictures stay the files they are.
  const PngOptions png{.scale = options.scale, .srgbChunk = false};
  // The pixels are passed as a pointer into `picture`, which has to live until the file is
  // written.
  if (!writePng(options.outputPath, RgbPixels{picture.rgb.data(), picture.width, picture.height}, png)) {
    std::fprintf(stderr, "vorix-snapshot: cannot write %s\n", options.outputPath.c_str());
    return 1;
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (!parseArgument(argv[i], options)) {
      std::fprintf(stderr, "vorix-snapshot: cannot use '%s'\n\n%s", argv[i], kUsage);
      return 2;
    }
  }
  // The output path is filled only after the module path, so this one test covers both.
  if (options.outputPath.empty()) {
    std::fprintf(stderr, "vorix-snapshot: give a module and an output file\n\n%s", kUsage);
    return 2;
  }
  return snapshot(options);
}
