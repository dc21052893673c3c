// The audio path allocates nothing and takes no lock: this program counts every allocation (C++ and
// C) and every mutex, read-write lock and spin lock taken while a long run of block calls with strokes,
// edits and program changes between the blocks goes through an effect built directly.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "tests/unit/plugin/effect_fixture.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
std::atomic<long> locks{0};
std::atomic<long> events{0};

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

template <typename Function> Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

// glibc's own entry points, so that the counting versions below can hand on to them.
extern "C" {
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
int posix_memalign(void** pointer, std::size_t alignment, std::size_t size) {
  countAllocation();
  *pointer = __libc_memalign(alignment, size);
  return *pointer == nullptr ? ENOMEM : 0;
}

int pthread_mutex_lock(pthread_mutex_t* mutex) {
  static const auto real = next<int (*)(pthread_mutex_t*)>("pthread_mutex_lock");
  countLock();
  return real(mutex);
}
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

void* operator new(std::size_t size) {
  countAllocation();
  if (void* pointer = __libc_malloc(size == 0 ? 1 : size)) {
    return pointer;
  }
  throw std::bad_alloc();
}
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

VstIntPtr VSTCALLBACK countingHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  if (opcode == audioMasterProcessEvents) {
    events.fetch_add(1, std::memory_order_relaxed);
  }
  return opcode == audioMasterVersion ? 2400 : 0;
}

TEST(AudioPath, AllocatesNothingAndTakesNoLock) {
  ASSERT_TRUE(counting.is_lock_free());
  // The counters themselves work.
  counting = true;
  int* volatile number = new int(1);
  delete number;
  void* volatile block = std::malloc(16);
  std::free(block);
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_mutex_lock(&mutex);
  pthread_mutex_unlock(&mutex);
  counting = false;
  ASSERT_EQ(allocations.load(), 2);
  ASSERT_EQ(locks.load(), 1);
  allocations = 0;
  locks = 0;

  auto effect = makeEffect(countingHost);
  effect->setParameter(kMonitorMute, 0.0f);
  std::vector<float> input(1 << 16, 0.0f);
  std::uint32_t seed = 1;
  for (std::size_t i = 0; i < input.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    input[i] = (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f) * 0.01f;
    if (i % 3000 < 40) {
      input[i] += (i % 2 == 0 ? 0.9f : -0.9f) * (1.0f - float(i % 3000) / 40.0f);
    }
  }
  std::vector<float> output(input.size());
  float* inputs[1] = {input.data()};
  float* outputs[1] = {output.data()};

  for (float rate : {44100.0f, 96000.0f, 22050.0f}) {
    effect->setSampleRate(rate);
    effect->resume();
    counting = true;
    for (int pass = 0; pass < 8; ++pass) {
      for (VstInt32 offset = 0; offset + 512 <= VstInt32(input.size()); offset += 512) {
        inputs[0] = input.data() + offset;
        outputs[0] = output.data() + offset;
        if (pass % 2 == 0) {
          effect->processReplacing(inputs, outputs, 512);
        } else {
          effect->process(inputs, outputs, 512);
        }
      }
      effect->editParameter(kFilterFreq, 1.0f, kEditStep);
      effect->setParameter(kMute, 0.0f);
    }
    counting = false;
    effect->suspend();
  }
  EXPECT_GT(events.load(), 100);
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_EQ(locks.load(), 0);
}

} // namespace
