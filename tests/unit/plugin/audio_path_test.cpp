// The audio path allocates nothing and takes no lock: this program counts every allocation (C++ and
// C) and every mutex, read-write lock and spin lock taken while a long run of block calls with strokes,
// edits and program changes between the blocks goes through an effect built directly.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <optional>
#include <vector>

#include "editor/trigger_editor.h"
#include "platform/win32/native_test_hooks.h"
#include "tests/unit/plugin/effect_fixture.h"

namespace {

// Constant-initialised, so a malloc that runs before main already reads a valid false. While it is
// true, an allocation or lock on any thread of the process counts, so it is raised only around the
// calls under test.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
std::atomic<long> locks{0};
std::atomic<long> events{0};

// Runs inside malloc itself, so it may neither allocate nor lock: either would call back into the
// hooks without end.
void countAllocation() {
  if (counting.load(std::memory_order_relaxed)) {
    allocations.fetch_add(1, std::memory_order_relaxed);
  }
}

void countLock() {
  if (counting.load(std::memory_order_relaxed)) {
    locks.fetch_add(1, std::memory_order_relaxed);
  }
}

// RTLD_NEXT looks past this program for the following definition of the name, the library's own. A
// plain call by name from a hook would land in the same hook again.
template <typename Function> Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

// glibc's own entry points, so that the counting versions below can hand on to them.
extern "C" {
// The allocation hooks link to these names instead of using next(), because dlsym may itself
// allocate and would then re-enter a malloc that has not found its target yet.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size) {
  countAllocation();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  countAllocation();
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) {
  countAllocation();
  return __libc_realloc(pointer, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
  countAllocation();
  return __libc_memalign(alignment, size);
}
// Reports failure through its return value, as POSIX asks, so the null from the allocator becomes
// ENOMEM here.
int posix_memalign(void** pointer, std::size_t alignment, std::size_t size) {
  countAllocation();
  *pointer = __libc_memalign(alignment, size);
  return *pointer == nullptr ? ENOMEM : 0;
}

int pthread_mutex_lock(pthread_mutex_t* mutex) {
  // Looked up once, on the first call, and kept for later ones.
  static const auto real = next<int (*)(pthread_mutex_t*)>("pthread_mutex_lock");
  countLock();
  return real(mutex);
}
// Counted before the attempt, so a try that finds the mutex busy counts as well: reaching for a
// lock is enough to fail the test.
int pthread_mutex_trylock(pthread_mutex_t* mutex) {
  static const auto real = next<int (*)(pthread_mutex_t*)>("pthread_mutex_trylock");
  countLock();
  return real(mutex);
}
int pthread_rwlock_rdlock(pthread_rwlock_t* lock) {
  static const auto real = next<int (*)(pthread_rwlock_t*)>("pthread_rwlock_rdlock");
  countLock();
  return real(lock);
}
int pthread_rwlock_wrlock(pthread_rwlock_t* lock) {
  static const auto real = next<int (*)(pthread_rwlock_t*)>("pthread_rwlock_wrlock");
  countLock();
  return real(lock);
}
int pthread_spin_lock(pthread_spinlock_t* lock) {
  static const auto real = next<int (*)(pthread_spinlock_t*)>("pthread_spin_lock");
  countLock();
  return real(lock);
}
} // extern "C"

// Goes to __libc_malloc and not to malloc, or one new would count twice. A size of 0 becomes 1,
// since operator new must return a non-null pointer even for an empty request.
void* operator new(std::size_t size) {
  countAllocation();
  if (void* pointer = __libc_malloc(size == 0 ? 1 : size)) {
    return pointer;
  }
  throw std::bad_alloc();
}
// Adds no count of its own, because the single-object form it forwards to counts already.
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  countAllocation();
  return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
// The memory came from glibc's allocator through operator new, so free is its match. Releases are
// not counted in any of the delete forms.
void operator delete(void* pointer) noexcept {
  std::free(pointer);
}
void operator delete[](void* pointer) noexcept {
  std::free(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
  std::free(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
  std::free(pointer);
}

namespace {

// Counts event blocks whether or not counting is set, so a test has to reset events itself. The
// answer 2400 to the version question stands for VST 2.4; other questions get 0.
VstIntPtr VSTCALLBACK countingHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  if (opcode == audioMasterProcessEvents) {
    events.fetch_add(1, std::memory_order_relaxed);
  }
  return opcode == audioMasterVersion ? 2400 : 0;
}

TEST(AudioPath, AllocatesNothingAndTakesNoLock) {
  // An atomic that is not lock-free may be built on a lock, and the hooks read this flag on every
  // call.
  ASSERT_TRUE(counting.is_lock_free());
  // The counters themselves work.
  counting = true;
  // The volatile pointers keep the compiler from dropping the new and delete pair, which C++
  // allows it to do when the result is unused.
  int* volatile number = new int(1);
  delete number;
  void* volatile block = std::malloc(16);
  std::free(block);
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_mutex_lock(&mutex);
  pthread_mutex_unlock(&mutex);
  counting = false;
  // One new and one malloc make 2, which also shows that new is not counted a second time through
  // malloc. The mutex gives 1, as unlocking has no hook.
  ASSERT_EQ(allocations.load(), 2);
  ASSERT_EQ(locks.load(), 1);
  allocations = 0;
  locks = 0;

  // Built while counting is off, so construction and the vectors below may allocate freely.
  auto effect = makeEffect(countingHost);
  effect->setParameter(kMonitorMute, 0.0f);
  std::vector<float> input(1 << 16, 0.0f);
  // A fixed seed makes every run see the same noise. The top 24 bits of the seed are scaled to
  // -0.005 up to just under 0.005: the first seed is 1015568748, its upper bits 3967065, and the
  // sample about -0.0026.
  std::uint32_t seed = 1;
  for (std::size_t i = 0; i < input.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    input[i] = (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f) * 0.01f;
    // A stroke of 40 samples every 3000, alternating in sign and fading from 0.9 to 0.9 * (1 -
    // 39/40) = 0.0225. The 65536 samples hold 22 of them, starting at 0, 3000 and so on up to
    // 63000.
    if (i % 3000 < 40) {
      input[i] += (i % 2 == 0 ? 0.9f : -0.9f) * (1.0f - float(i % 3000) / 40.0f);
    }
  }
  std::vector<float> output(input.size());
  float* inputs[1] = {input.data()};
  float* outputs[1] = {output.data()};

  for (float rate : {44100.0f, 96000.0f, 22050.0f}) {
    // The rate has to be set before resume, which is where the effect takes it. Both calls stay
    // outside the counted stretch.
    effect->setSampleRate(rate);
    effect->resume();
    counting = true;
    for (int pass = 0; pass < 8; ++pass) {
      // 65536 / 512 gives exactly 128 calls a pass, with no samples left over.
      for (VstInt32 offset = 0; offset + 512 <= VstInt32(input.size()); offset += 512) {
        inputs[0] = input.data() + offset;
        outputs[0] = output.data() + offset;
        if (pass % 2 == 0) {
          effect->processReplacing(inputs, outputs, 512);
        } else {
          effect->process(inputs, outputs, 512);
        }
      }
      // Both edits fall inside the counted stretch, and the frequency step also makes the next
      // block take over a new filter design, so that hand-over must be free of locks and
      // allocations too.
      effect->editParameter(kFilterFreq, 1.0f, EditMode::kEditStep);
      effect->setParameter(kMute, 0.0f);
    }
    counting = false;
    effect->suspend();
  }
  // Keeps the zeros below from passing merely because no stroke was detected: notes must really
  // have gone to the host.
  EXPECT_GT(events.load(), 100);
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_EQ(locks.load(), 0);
}

// Every state a host can bring the effect into, each from a fresh effect: the block calls alone are
// counted, so that what the host and the editor do between them may allocate.
enum class CallMode { kReplacing, kAccumulating, kAlternating };
enum class Strokes { kEvery3000, kSparse, kWithNonNumbers };

// The defaults let a row name only what differs. setUp is a plain function pointer, so the lambdas
// in the table may not capture anything.
struct AudioPathState {
  const char* name;
  void (*setUp)(AEffect& record);
  VstInt32 blockSize = 512;
  CallMode mode = CallMode::kReplacing;
  Strokes strokes = Strokes::kEvery3000;
  // Checked both ways: a state marked false must send no event at all, and one marked true at
  // least one.
  bool notesExpected = true;
  bool editorOpen = false;
};

// Goes through the function pointer in the record, as a host does, with the value in the host's
// normalised form and not in the parameter's own units.
void hostSets(AEffect& record, int index, float normalised) {
  record.setParameter(&record, index, normalised);
}

void hostRate(AEffect& record, float rate) {
  record.dispatcher(&record, effSetSampleRate, 0, 0, nullptr, rate);
}

// The filter rows step the normalised type by 0.25, from high-pass at 0 to no filter at 1.
// Trailing fields follow the order of AudioPathState: block size, call mode, strokes, whether
// notes are expected, editor open.
const AudioPathState kAudioPathStates[] = {
    {"start values", [](AEffect&) {}},
    {"high-pass", [](AEffect& r) { hostSets(r, kFilterType, 0.0f); }},
    {"low-pass", [](AEffect& r) { hostSets(r, kFilterType, 0.25f); }},
    {"notch", [](AEffect& r) { hostSets(r, kFilterType, 0.75f); }},
    {"no filter", [](AEffect& r) { hostSets(r, kFilterType, 1.0f); }},
    {"filter type beyond the range", [](AEffect& r) { hostSets(r, kFilterType, 2.0f); }},
    {"muted", [](AEffect& r) { hostSets(r, kMute, 1.0f); }, 512, CallMode::kReplacing, Strokes::kEvery3000,
     false},
    {"monitor conditioned", [](AEffect& r) { hostSets(r, kMonitorMute, 0.0f); }},
    {"monitor raw",
     [](AEffect& r) {
       hostSets(r, kMonitorMute, 0.0f);
       hostSets(r, kMonitorTrigger, 1.0f);
     },
     512, CallMode::kAccumulating},
    {"accumulating", [](AEffect&) {}, 512, CallMode::kAccumulating},
    {"alternating call modes", [](AEffect& r) { hostSets(r, kMonitorMute, 0.0f); }, 333,
     CallMode::kAlternating},
    {"notes at every block edge", [](AEffect&) {}, 1},
    {"odd block length", [](AEffect&) {}, 7, CallMode::kAlternating},
    {"long blocks", [](AEffect&) {}, 8192},
    {"clock wrap in long silences", [](AEffect&) {}, 512, CallMode::kReplacing, Strokes::kSparse},
    {"192 kHz", [](AEffect& r) { hostRate(r, 192000.0f); }, 512, CallMode::kReplacing, Strokes::kSparse},
    {"32 kHz, the wrap mark stepped over", [](AEffect& r) { hostRate(r, 32000.0f); }, 512,
     CallMode::kReplacing, Strokes::kSparse},
    {"1 Hz", [](AEffect& r) { hostRate(r, 1.0f); }, 64, CallMode::kReplacing, Strokes::kEvery3000, false},
    {"rates that are no rates", [](AEffect& r) { hostRate(r, std::numeric_limits<float>::quiet_NaN()); }},
    {"non-finite and denormal samples", [](AEffect& r) { hostSets(r, kMonitorMute, 0.0f); }, 512,
     CallMode::kReplacing, Strokes::kWithNonNumbers},
    {"host zoom 0 and below",
     [](AEffect& r) {
       // The mask marker is the mask time divided by the zoom, so this row reaches the division by
       // zero as well as a negative time.
       hostSets(r, kScopeZoom, 0.0f);
       hostSets(r, kMaskTime, -1.0f);
     }},
    {"host values beyond every range",
     [](AEffect& r) {
       const float odd[] = {1e30f, -1e30f, 2.0f, -1.0f};
       // Index 0, the mute and the monitor mute keep their start values. The others take their
       // value by index modulo 4: index 4 gets 1e30, 5 gets -1e30, 6 gets 2 and 7 gets -1.
       for (int index = 1; index < kParameterCount; ++index) {
         if (index != kMute && index != kMonitorMute) {
           hostSets(r, index, odd[index % 4]);
         }
       }
     },
     512, CallMode::kReplacing, Strokes::kEvery3000, false},
    {"host values that are no numbers",
     [](AEffect& r) {
       // Notes are still expected in this row, so values that are no numbers must not stop
       // detection.
       for (int index = 0; index < kParameterCount; ++index) {
         hostSets(r, index, std::numeric_limits<float>::quiet_NaN());
       }
     }},
    {"peak scan 0", [](AEffect& r) { hostSets(r, kPeakScan, 0.0f); }},
    {"another program, renamed",
     [](AEffect& r) {
       // The program is switched first, because the rename applies to the current one.
       r.dispatcher(&r, effSetProgram, 0, 3, nullptr, 0.0f);
       char name[] = "room mics";
       r.dispatcher(&r, effSetProgramName, 0, 0, name, 0.0f);
     }},
    {"editor open, a knob held, the timer ticking between blocks", [](AEffect&) {}, 512, CallMode::kReplacing,
     Strokes::kEvery3000, true, true},
};

std::vector<float> strokeInput(Strokes strokes) {
  std::vector<float> input(1 << 17, 0.0f);
  // In 131072 samples the sparse spacing leaves 3 strokes, at 0, 50000 and 100000, with 49960
  // silent samples after each of the first two; the dense spacing gives 44.
  const std::size_t spacing = strokes == Strokes::kSparse ? 50000 : 3000;
  for (std::size_t i = 0; i < input.size(); ++i) {
    const std::size_t into = i % spacing;
    if (into < 40) {
      input[i] = (i % 2 == 0 ? 0.9f : -0.9f) * (1.0f - float(into) / 40.0f);
    }
    // Every 97th sample is replaced, strokes included: sample 0 is a NaN, 97 infinity, 194 minus
    // infinity, 291 the smallest denormal, and 388 a NaN again.
    if (strokes == Strokes::kWithNonNumbers && i % 97 == 0) {
      const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min()};
      input[i] = bad[(i / 97) % 4];
    }
  }
  return input;
}

// The window the editor gets and a knob held in it, so that every tick edits through a drag.
struct OpenEditorWindow {
  // The parent window comes from a member initialiser, so it exists before this body hands it to
  // the effect. The button goes down here and stays down until the destructor.
  explicit OpenEditorWindow(AEffect& r, TriggerEffect& effect) : record(r) {
    record.dispatcher(&record, effEditOpen, 0, 0, parent, 0.0f);
    window = effect.triggerEditor()->window();
    SendMessageA(window, WM_LBUTTONDOWN, 0, MAKELPARAM(110, 120));
  }
  // Undoes the constructor in reverse: the knob is let go while the editor window still exists,
  // and the editor closes before its parent is destroyed.
  ~OpenEditorWindow() {
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(110, 120));
    record.dispatcher(&record, effEditClose, 0, 0, nullptr, 0.0f);
    DestroyWindow(parent);
  }
  // Moves within x 90 to 119 and y 110 to 149, so the held knob keeps getting new positions before
  // the timers fire.
  void tick(int block) const {
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(90 + block % 30, 110 + block % 40));
    nativeFireTimers(window);
  }
  AEffect& record;
  HWND parent = nativeCreateParentWindow(kEditorWidth, kEditorHeight);
  HWND window = nullptr;
};

TEST(AudioPath, AllocatesNothingAndTakesNoLockInAnyStateAHostCanReach) {
  for (const AudioPathState& state : kAudioPathStates) {
    SCOPED_TRACE(state.name);
    auto effect = makeEffect(countingHost);
    AEffect& record = *effect->getAeffect();
    // Set up before the mains are switched on, so a rate chosen by the row is already there when
    // the effect starts running.
    state.setUp(record);
    record.dispatcher(&record, effMainsChanged, 0, 1, nullptr, 0.0f);
    // Declared after the effect, so it is destroyed first and its destructor can still send
    // messages through the record.
    std::optional<OpenEditorWindow> editor;
    if (state.editorOpen) {
      editor.emplace(record, *effect);
    }
    std::vector<float> input = strokeInput(state.strokes);
    std::vector<float> output(input.size(), 0.0f);
    allocations = 0;
    locks = 0;
    events = 0;
    int block = 0;
    // Only whole blocks are sent: with 333 samples there are 393 calls and the last 203 samples go
    // unused.
    for (std::size_t offset = 0; offset + std::size_t(state.blockSize) <= input.size();
         offset += std::size_t(state.blockSize), ++block) {
      float* inputs[1] = {input.data() + offset};
      float* outputs[1] = {output.data() + offset};
      const bool accumulate =
          state.mode == CallMode::kAccumulating || (state.mode == CallMode::kAlternating && block % 2 == 1);
      counting = true;
      (accumulate ? record.process : record.processReplacing)(&record, inputs, outputs, state.blockSize);
      // Blocks 0, 50, 100 and so on are followed by calls with 0 and -1 frames, which must be just
      // as free of locks and allocations.
      if (block % 50 == 0) {
        (accumulate ? record.process : record.processReplacing)(&record, inputs, outputs, 0);
        (accumulate ? record.process : record.processReplacing)(&record, inputs, outputs, -1);
      }
      counting = false;
      // Counting is already off, so the editor's own work may allocate; what its edits leave for
      // the next block is counted there.
      if (editor) {
        editor->tick(block);
      }
    }
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(locks.load(), 0);
    EXPECT_EQ(events.load() > 0, state.notesExpected);
  }
}

} // namespace
