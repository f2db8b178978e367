/*
 * Writes one text row for each recorded frame, comparing when it was shown with its tick's ideal
 * time. After open, setTicksStart must come before the first record, since shown times count from
 * that moment. The destructor closes a log still open and drops its error, so call close to learn
 * of failure.
 */
#include "frontends/window/present_log.h"

#include "platform/emulated/emulator.h"

namespace window {

PresentLog::~PresentLog() {
    std::string ignored;
    close(ignored);
}

bool PresentLog::open(const std::string& path, std::string& error) {
    output_ = std::make_unique<frontend::AtomicOutputFile>(path);
    if (!output_->open(error)) {
        output_.reset();
        return false;
    }
    file_ = output_->file();
    std::fprintf(file_, "# frame tick ideal_ms shown_ms late_ms\n");
    return true;
}

void PresentLog::record(uint64_t frame, uint64_t tick, Clock::time_point shown) {
    if (!file_)
        return;
    using Millis = std::chrono::duration<double, std::milli>;
    const double ideal = Millis(std::chrono::nanoseconds(emulator::tickTimeNanos(tick))).count();
    const double at = Millis(shown - ticksStart_).count();
    // Late is shown minus ideal: 103.250 against 100.000 gives 3.250, and an early frame gives a
    // negative number.
    std::fprintf(file_, "%llu %llu %.3f %.3f %.3f\n", static_cast<unsigned long long>(frame),
                 static_cast<unsigned long long>(tick), ideal, at, at - ideal);
}

bool PresentLog::close(std::string& error) {
    if (!output_)
        return true;
    file_ = nullptr;
    const bool written = output_->commit(error);
    output_.reset();
    return written;
}

}  // namespace window
