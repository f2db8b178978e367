// A few threads that run jobs in the background, at most a bounded number
// waiting, for outputs whose frames are independent (one PNG file each).
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace render {

class WorkQueue {
  public:
    // A job does its work and returns false with a message on failure.
    using Job = std::function<bool(std::string& error)>;

    WorkQueue();
    ~WorkQueue();  // waits for the jobs already given
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // Queues `job`, waiting while the queue is full. False, with the first
    // failure's message, once a job has failed; later jobs are not run.
    bool add(Job job, std::string& error);
    // Waits for every job; false with the first failure's message.
    bool finish(std::string& error);

  private:
    void work();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    size_t limit_;
    bool closing_ = false;
    std::string failure_;
    std::vector<std::thread> threads_;
};

}  // namespace render
