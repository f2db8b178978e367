/*
 * Runs queued jobs on up to eight threads, with one mutex guarding the queue, the closing flag and
 * the first failure. add() blocks while the queue is full, work() takes jobs from the front, and
 * finish() closes the queue and joins the threads. Producers and workers wait on the same
 * condition variable, which is why each change wakes everyone.
 */
#include "frontends/render/work_queue.h"

#include <algorithm>

namespace render {

namespace {
constexpr unsigned MAX_THREADS = 8;
}

WorkQueue::WorkQueue() {
    // hardware_concurrency may return 0 when it does not know, hence the lower bound of 1.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, MAX_THREADS);
    limit_ = 2 * threads;
    for (unsigned i = 0; i < threads; ++i)
        threads_.emplace_back([this] { work(); });
}

WorkQueue::~WorkQueue() {
    std::string ignored;
    finish(ignored);
}

void WorkQueue::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return closing_ || !jobs_.empty(); });
            // Closing alone does not end a worker: it leaves when the queue is empty too, so jobs
            // already given still run.
            if (jobs_.empty())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        changed_.notify_all();
        std::string error;
        if (job(error))
            continue;
        {
            std::lock_guard lock(mutex_);
            if (failure_.empty())
                failure_ = error.empty() ? "a background job failed" : error;
            jobs_.clear();
        }
        changed_.notify_all();  // a producer waiting for room learns of it
    }
}

bool WorkQueue::add(Job job, std::string& error) {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return jobs_.size() < limit_ || !failure_.empty(); });
        if (!failure_.empty()) {
            error = failure_;
            return false;
        }
        jobs_.push_back(std::move(job));
    }
    changed_.notify_all();
    return true;
}

bool WorkQueue::finish(std::string& error) {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) {
        if (thread.joinable())
            thread.join();
    }
    // With no threads left, a second call, as from the destructor, joins nothing and reports the
    // same result.
    threads_.clear();
    std::lock_guard lock(mutex_);
    if (failure_.empty())
        return true;
    error = failure_;
    return false;
}

}  // namespace render
