// The renderer's one way of using several processors: independent jobs
// numbered 0 to count - 1, shared out among a few threads.
#pragma once

#include <cstddef>
#include <functional>

namespace render {

// How many threads parallelFor uses: the processors, at most 8 (more gain
// little on a sub-second export and cost memory).
unsigned parallelThreads();

// Runs job(i) for every i below `count`, on up to parallelThreads() threads,
// the caller's among them; returns when all are done. Jobs take the next
// number as they finish, so uneven ones balance out.
void parallelFor(size_t count, const std::function<void(size_t)>& job);

}  // namespace render
