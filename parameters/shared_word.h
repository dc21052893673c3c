// One word that several threads read and write without a lock: the host's thread, the editor's
// window thread and the audio thread share parameters, programs and display values this way. Each
// read and write is of the whole word and orders nothing else, so a reader sees the value before or
// after a write, never a mix; on x86 these are the plain loads and stores of the word.
#pragma once

#include <atomic>

template <typename T> class SharedWord {
public:
  constexpr SharedWord() : word(T{}) {}
  constexpr explicit SharedWord(T initial) : word(initial) {}
  SharedWord(const SharedWord&) = delete;
  SharedWord& operator=(const SharedWord&) = delete;

  T get() const { return word.load(std::memory_order_relaxed); }
  void set(T value) { word.store(value, std::memory_order_relaxed); }

private:
  static_assert(std::atomic<T>::is_always_lock_free);
  std::atomic<T> word;
};
