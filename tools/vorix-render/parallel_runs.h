// Work for each drum of a kit run at once, a thread per drum.
#pragma once

#include <cstddef>
#include <functional>

// Calls `work` with 0 .. count - 1, each on a thread of its own, and returns when all are done.
void runInParallel(std::size_t count, const std::function<void(std::size_t)>& work);
