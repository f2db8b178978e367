/*
 * Shares out job numbers through one atomic counter, which the helper threads and the caller draw
 * from until it passes the count.
 */
#include "frontends/render/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace render {

namespace {
constexpr unsigned MAX_THREADS = 8;
}

unsigned parallelThreads() {
    // hardware_concurrency() may return 0 when the number is unknown; the lower bound makes that
    // 1.
    return std::clamp(std::thread::hardware_concurrency(), 1u, MAX_THREADS);
}

void parallelFor(size_t count, const std::function<void(size_t)>& job) {
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < count; i = next++)
            job(i);
    };
    // The caller is one of the workers: 3 jobs on 8 threads start 2 helpers.
    const size_t helpers = std::min<size_t>(parallelThreads(), count) - (count > 0 ? 1 : 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < helpers; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
}

}  // namespace render
