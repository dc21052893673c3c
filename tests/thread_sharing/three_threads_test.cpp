// One effect driven as a host drives it, from its three threads at once: the audio thread runs
// blocks of strokes, the host's thread sets parameters, changes programs and reads them back, and
// the window thread opens the editor, lets its timer tick and plays mouse gestures on it. Built with
// the thread sanitizer, any word shared without an atomic access is reported and fails the run;
// built without it, this is a stress test of the same session.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "editor/draw/artwork_regions.h"
#include "editor/trigger_editor.h"
#include "platform/win32/native_test_hooks.h"
#include "plugin/trigger_effect.h"
#include "tests/support/synthetic_strokes.h"

namespace {

constexpr int kBlockLength = 256;
// What each thread does at the least; each goes on until all have done theirs.
constexpr int kLeastBlocks = 1200; // about 7 seconds at 44100 Hz
constexpr int kLeastRounds = 100;

std::atomic<int> noteOns{0};
std::atomic<int> noteOffs{0};

VstIntPtr VSTCALLBACK countingHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
  if (opcode == audioMasterVersion) {
    return 2400;
  }
  if (opcode == audioMasterProcessEvents && ptr != nullptr) {
    const auto* events = static_cast<const VstEvents*>(ptr);
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
      const auto* midi = reinterpret_cast<const VstMidiEvent*>(events->events[i]);
      ((midi->midiData[0] & 0xF0) == 0x90 ? noteOns : noteOffs).fetch_add(1);
    }
  }
  return 0;
}

// Every thread starts once all are ready and goes on until each has done its least, so that all
// three overlap for the whole session.
class Session {
public:
  void ready() {
    waiting.fetch_add(1);
    while (waiting.load() < kThreads) {
      std::this_thread::yield();
    }
  }
  // Whether a thread that has done `rounds` of its `least` goes on.
  bool goesOn(int rounds, int least) {
    if (rounds == least) {
      done.fetch_add(1);
    }
    return done.load() < kThreads;
  }

private:
  static constexpr int kThreads = 3;
  std::atomic<int> waiting{0};
  std::atomic<int> done{0};
};

void playAudio(AEffect* effect, Session& session) {
  std::vector<float> signal(kBlockLength * 16, 0.0f);
  for (std::size_t start = 300; start + 600 < signal.size(); start += 1100) {
    addStroke(signal, {start, 0.8f, 0.6f, 4});
  }
  std::vector<float> output(kBlockLength);
  session.ready();
  for (int block = 0; session.goesOn(block, kLeastBlocks); ++block) {
    float* input = signal.data() + (block % 16) * kBlockLength;
    float* out = output.data();
    effect->processReplacing(effect, &input, &out, kBlockLength);
  }
}

// What a host's generic view and automation do: any parameter, any program, read back.
int playHost(AEffect* effect, Session& session) {
  std::mt19937 random(13);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  char name[kProgramNameSize];
  session.ready();
  int rounds = 0;
  for (; session.goesOn(rounds, kLeastRounds); ++rounds) {
    for (int i = 0; i < 8; ++i) {
      const auto index = static_cast<VstInt32>(random() % kParameterCount);
      // The filter and the note stay where strokes are still found.
      if (index != kFilterType && index != kMute && index != kPeakScan) {
        effect->setParameter(effect, index, unit(random));
      }
      effect->getParameter(effect, index);
    }
    if (rounds % 10 == 0) {
      effect->dispatcher(effect, effSetProgram, 0, rounds % 3 == 0 ? 0 : 1, nullptr, 0.0f);
      effect->dispatcher(effect, effGetProgramName, 0, 0, name, 0.0f);
    }
    std::this_thread::yield();
  }
  return rounds;
}

// A press, ticks with the button held and the pointer moving, and the release.
void gesture(HWND window, UINT press, UINT release, int x, int y, int ticks) {
  SendMessageA(window, press, 0, MAKELPARAM(x, y));
  for (int t = 0; t < ticks; ++t) {
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(x + t, y - t));
    nativeFireTimers(window);
  }
  SendMessageA(window, release, 0, MAKELPARAM(x + ticks, y - ticks));
}

int playWindow(AEffect* effect, TriggerEditor& editor, Session& session) {
  HWND parent = nativeCreateParentWindow(kEditorWidth, kEditorHeight);
  effect->dispatcher(effect, effEditOpen, 0, 0, parent, 0.0f);
  HWND window = editor.window();
  SendMessageA(window, WM_PAINT, 0, 0);
  session.ready();
  int rounds = 0;
  for (; session.goesOn(rounds, kLeastRounds); ++rounds) {
    gesture(window, WM_LBUTTONDOWN, WM_LBUTTONUP, 32, 128, 4);   // the GAIN knob
    gesture(window, WM_RBUTTONDOWN, WM_RBUTTONUP, 24, 20, 3);    // the NOTE field, upwards
    gesture(window, WM_LBUTTONDOWN, WM_LBUTTONUP, 148, 20, 1);   // the T toggle
    gesture(window, WM_LBUTTONDOWN, WM_LBUTTONUP, 100, 70, 3);   // the mask marker on the scope
    gesture(window, WM_RBUTTONDOWN, WM_RBUTTONUP, 80, 70, 3);    // the filter marker
    gesture(window, WM_LBUTTONDOWN, WM_LBUTTONUP, 203, 44, 2);   // the zoom's up arrow
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(104, 128)); // the P.SCAN readout
    nativeFireTimers(window);
  }
  effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
  DestroyWindow(parent);
  return rounds;
}

TEST(ThreadSharing, AudioHostAndWindowThreadsAtOnce) {
  TriggerEffect* owned = new TriggerEffect(countingHost);
  AEffect* effect = owned->getAeffect();
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
  effect->setParameter(effect, kFilterType, 1.0f); // no filter: the strokes are found as they are
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);

  Session session;
  int hostRounds = 0;
  int windowRounds = 0;
  std::thread audio(playAudio, effect, std::ref(session));
  std::thread host([&] { hostRounds = playHost(effect, session); });
  std::thread window([&] { windowRounds = playWindow(effect, *owned->triggerEditor(), session); });
  audio.join();
  host.join();
  window.join();

  // Silence as long as the longest note, for the note-offs still owed.
  std::vector<float> silence(kBlockLength, 0.0f);
  std::vector<float> output(kBlockLength);
  for (int block = 0; block < 100; ++block) {
    float* input = silence.data();
    float* out = output.data();
    effect->processReplacing(effect, &input, &out, kBlockLength);
  }

  EXPECT_GE(hostRounds, kLeastRounds);
  EXPECT_GE(windowRounds, kLeastRounds);
  EXPECT_GT(noteOns.load(), 0);
  EXPECT_EQ(noteOffs.load(), noteOns.load());
  effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

} // namespace
