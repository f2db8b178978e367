#include "frontends/window/present_log.h"

#include <cerrno>
#include <cstring>

#include "platform/frontend.h"

namespace window {

PresentLog::~PresentLog() {
    std::string ignored;
    close(ignored);
}

bool PresentLog::open(const std::string& path, std::string& error) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    std::fprintf(file_, "# frame tick ideal_ms shown_ms late_ms\n");
    return true;
}

void PresentLog::record(uint64_t frame, uint64_t tick, Clock::time_point shown) {
    if (!file_)
        return;
    using Millis = std::chrono::duration<double, std::milli>;
    const double ideal = Millis(std::chrono::nanoseconds(pc::tickTimeNanos(tick))).count();
    const double at = Millis(shown - ticksStart_).count();
    std::fprintf(file_, "%llu %llu %.3f %.3f %.3f\n", static_cast<unsigned long long>(frame),
                 static_cast<unsigned long long>(tick), ideal, at, at - ideal);
}

bool PresentLog::close(std::string& error) {
    if (!file_)
        return true;
    const bool ok = !std::ferror(file_);
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!ok || !closed) {
        error = path_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace window
