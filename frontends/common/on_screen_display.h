// The player's on-screen display: what it shows and when, the same in every
// front end. While paused: a pause mark, the time ("1:05 / 2:12") and a
// position bar; after a seek or a frame step the same for a moment; after a
// key that changes something (S, F12), a line that says what happened. It is
// the player's own: drawn over the monitor's picture by the front end, never
// into frame memory, a trace or an export.
#pragma once

#include <cstdint>
#include <string>

namespace frontend {

struct OsdView {
    bool position = false;  // the mark, the time and the bar
    bool paused = false;    // the mark: two bars while paused, a triangle while playing
    std::string time;       // "1:05 / 2:12"
    double fraction = 0;    // along the bar: 0 at the first frame, 1 at the last
    std::string message;    // a line of its own; empty for none
    bool visible() const { return position || !message.empty(); }
    bool operator==(const OsdView&) const = default;
};

// The time of frame `frame` (from 0) and the show's length: "m:ss / m:ss". A
// frame's time is where it ends, so the frame shown at 1:00 reads 1:00.
std::string showClock(long frame);

// Milliseconds on a steady clock, for the display's moments.
int64_t steadyMillis();

class OnScreenDisplay {
  public:
    // Off (--no-osd), it never shows anything.
    explicit OnScreenDisplay(bool on = true) : on_(on) {}
    bool on() const { return on_; }

    // How long the position stays after a seek, and a message after its key.
    static constexpr int64_t POSITION_MILLIS = 1500;
    static constexpr int64_t MESSAGE_MILLIS = 2500;

    // The show was sent elsewhere at `nowMillis`.
    void positionMoved(int64_t nowMillis);
    // Says `message` from `nowMillis` on (in place of the one before).
    void say(std::string message, int64_t nowMillis);

    // What shows at `nowMillis` with frame `frame` (from 0) on the monitor.
    OsdView viewAt(int64_t nowMillis, long frame, bool paused) const;

  private:
    bool on_;
    int64_t positionUntil_ = INT64_MIN;
    std::string message_;
    int64_t messageUntil_ = INT64_MIN;
};

}  // namespace frontend
