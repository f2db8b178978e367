// --present-log: when each frame reached the screen, against the ideal time of
// the tick it belongs to, for checking the pacing.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "frontends/common/file_output.h"

namespace window {

class PresentLog {
  public:
    using Clock = std::chrono::steady_clock;

    PresentLog() = default;
    ~PresentLog();
    PresentLog(const PresentLog&) = delete;
    PresentLog& operator=(const PresentLog&) = delete;

    // Starts a log in `path`; false with `error` set if it cannot be written.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return file_ != nullptr; }

    // The moment the tick source started: tick k is ideally k / PIT_HZ later.
    void setTicksStart(Clock::time_point start) { ticksStart_ = start; }

    // Frame `frame` (from 0), presented for tick `tick`, reached the screen at `shown`.
    void record(uint64_t frame, uint64_t tick, Clock::time_point shown);

    // Flushes and closes; false with `error` set if the log could not be written
    // whole (then nothing is left of it).
    bool close(std::string& error);

  private:
    std::unique_ptr<frontend::AtomicOutputFile> output_;
    FILE* file_ = nullptr;
    Clock::time_point ticksStart_{};
};

}  // namespace window
