// The progress line on standard error while exporting: frames done of the
// total, time taken and time left, then the outputs being written. Shown only
// on a terminal.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace render {

// The line itself, e.g. "frame 1200 of 2415, 0.4 s so far, 0.4 s left".
std::string progressText(long done, long total, double elapsedSeconds);
// Once the show has ended, e.g. "2415 frames, writing x.gif".
std::string writingText(long done, const std::string& outputs);

class ProgressLine {
  public:
    // Writes to `out` only when `enabled`; `total` is the frames expected.
    ProgressLine(FILE* out, bool enabled, long total);
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // After each frame; redraws the line at most ten times a second.
    void update(long done);
    // Takes the line off the screen for other text; the next update draws it again.
    void erase();
    // After the show, while `outputs` are completed: the line says so until
    // finish() or clear().
    void writing(long done, const std::string& outputs);
    // Everything is written: draws the final count and ends the line.
    void finish(long done);
    // Clears the line (the export failed or stopped).
    void clear();

  private:
    using Clock = std::chrono::steady_clock;
    double elapsed() const;
    void draw(const std::string& text);

    FILE* out_;
    bool enabled_;
    long total_;
    bool shown_ = false;
    Clock::time_point start_;
    Clock::time_point lastDrawn_;
};

}  // namespace render
