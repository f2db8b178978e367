#include "frontends/render/progress.h"

#include <algorithm>

namespace render {

namespace {
constexpr auto REDRAW_INTERVAL = std::chrono::milliseconds(100);
}

std::string progressText(long done, long total, double elapsedSeconds) {
    // The total is a forecast: a show that runs longer is shown as nearly done.
    const long expected = std::max(total, done);
    const double left =
        done > 0 ? elapsedSeconds * static_cast<double>(expected - done) / static_cast<double>(done)
                 : 0.0;
    char text[128];
    std::snprintf(text, sizeof text, "frame %ld of %ld, %.1f s so far, %.1f s left", done, expected,
                  elapsedSeconds, left);
    return text;
}

ProgressLine::ProgressLine(FILE* out, bool enabled, long total)
    : out_(out), enabled_(enabled), total_(total), start_(Clock::now()), lastDrawn_(start_) {}

double ProgressLine::elapsed() const {
    return std::chrono::duration<double>(Clock::now() - start_).count();
}

void ProgressLine::update(long done) {
    if (!enabled_)
        return;
    const Clock::time_point now = Clock::now();
    if (now - lastDrawn_ < REDRAW_INTERVAL)
        return;
    lastDrawn_ = now;
    shown_ = true;
    std::fprintf(out_, "\r\033[Kkelvinos2-render: %s",
                 progressText(done, total_, elapsed()).c_str());
    std::fflush(out_);
}

void ProgressLine::finish(long done) {
    if (!enabled_)
        return;
    std::fprintf(out_, "\r\033[Kkelvinos2-render: %ld frames in %.1f s\n", done, elapsed());
    std::fflush(out_);
    enabled_ = false;
}

void ProgressLine::clear() {
    if (!enabled_)
        return;
    if (shown_)
        std::fputs("\r\033[K", out_);
    std::fflush(out_);
    enabled_ = false;
}

}  // namespace render
