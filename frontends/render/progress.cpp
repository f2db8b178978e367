/*
 * Keeps one terminal line up to date by returning to its start and erasing it before each new
 * text. `shown_` records whether there is a line to erase, and `enabled_` turns false in finish()
 * and clear(), after which the other calls write nothing.
 */
#include "frontends/render/progress.h"

#include <algorithm>

namespace render {

namespace {
constexpr auto REDRAW_INTERVAL = std::chrono::milliseconds(100);
}

std::string progressText(long done, long total, double elapsedSeconds) {
    // The total is a forecast: a show that runs longer is shown as nearly done.
    const long expected = std::max(total, done);
    // Assumes the remaining frames take as long as the average so far: 1200 of 2415 in 0.4 s
    // leaves 1215 frames, or about 0.4 s. Before the first frame there is no average, and 0.0
    // avoids a division by zero.
    const double left =
        done > 0 ? elapsedSeconds * static_cast<double>(expected - done) / static_cast<double>(done)
                 : 0.0;
    char text[128];
    std::snprintf(text, sizeof text, "frame %ld of %ld, %.1f s so far, %.1f s left", done, expected,
                  elapsedSeconds, left);
    return text;
}

std::string writingText(long done, const std::string& outputs) {
    return std::to_string(done) + (done == 1 ? " frame" : " frames") + ", writing " + outputs;
}

ProgressLine::ProgressLine(FILE* out, bool enabled, long total)
    : out_(out), enabled_(enabled), total_(total), start_(Clock::now()), lastDrawn_(start_) {}

double ProgressLine::elapsed() const {
    return std::chrono::duration<double>(Clock::now() - start_).count();
}

void ProgressLine::draw(const std::string& text) {
    shown_ = true;
    std::fprintf(out_, "\r\033[Kkelvinos2-render: %s", text.c_str());
    // The text has no newline to push it out of a line-buffered stream.
    std::fflush(out_);
}

void ProgressLine::update(long done) {
    if (!enabled_)
        return;
    const Clock::time_point now = Clock::now();
    // `lastDrawn_` starts at the construction time, so an export shorter than the interval draws
    // no frame count here.
    if (now - lastDrawn_ < REDRAW_INTERVAL)
        return;
    lastDrawn_ = now;
    draw(progressText(done, total_, elapsed()));
}

void ProgressLine::erase() {
    if (!enabled_ || !shown_)
        return;
    std::fputs("\r\033[K", out_);
    std::fflush(out_);
    shown_ = false;
}

void ProgressLine::writing(long done, const std::string& outputs) {
    // Not held to the redraw interval, as this text comes once and must not be skipped.
    if (enabled_)
        draw(writingText(done, outputs));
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
