/*
 * Starts one thread per index, then joins them all, so the call lasts as long as its slowest piece
 * of work.
 */
#include "tools/vorix-render/parallel_runs.h"

#include <thread>
#include <vector>

void runInParallel(std::size_t count, const std::function<void(std::size_t)>& work) {
  std::vector<std::thread> threads;
  threads.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    threads.emplace_back(work, i);
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
}
