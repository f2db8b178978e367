/*
 * Works out what the overlay shows at a given moment, without drawing or running a timer. Events
 * store deadlines, and viewAt() compares them with the time it is passed, so both must come from
 * the same clock.
 */
#include "frontends/common/on_screen_display.h"

#include <algorithm>
#include <chrono>

#include "driver/show_entry.h"
#include "platform/emulated/emulator.h"

namespace frontend {

namespace {

// "m:ss" for whole seconds.
std::string clockText(int64_t seconds) {
    const int64_t rest = seconds % 60;
    return std::to_string(seconds / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

}  // namespace

std::string showClock(long frame) {
    const auto at = static_cast<uint64_t>(std::max(0L, frame) + 1);
    const int64_t lengthNanos = emulator::tickTimeNanos(kelvinos::SHOW_FRAMES);
    // The position is cut to whole seconds but the length is rounded to the nearest: 131.6 s reads
    // 2:11 as a position and 2:12 as a length.
    return clockText(emulator::tickTimeNanos(at) / 1'000'000'000) + " / " +
           clockText((lengthNanos + 500'000'000) / 1'000'000'000);
}

int64_t steadyMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void OnScreenDisplay::positionMoved(int64_t nowMillis) {
    positionUntil_ = nowMillis + POSITION_MILLIS;
}

void OnScreenDisplay::say(std::string message, int64_t nowMillis) {
    message_ = std::move(message);
    messageUntil_ = nowMillis + MESSAGE_MILLIS;
}

OsdView OnScreenDisplay::viewAt(int64_t nowMillis, long frame, bool paused) const {
    OsdView view;
    if (!on_)
        return view;
    view.position = paused || nowMillis < positionUntil_;
    if (view.position) {
        view.paused = paused;
        view.time = showClock(frame);
        const long last = kelvinos::SHOW_FRAMES - 1;
        // Clamping keeps the bar within 0 to 1 for a frame outside the show.
        view.fraction = static_cast<double>(std::clamp(frame, 0L, last)) / last;
    }
    // An expired message stays stored and is just left out of the view.
    if (nowMillis < messageUntil_)
        view.message = message_;
    return view;
}

}  // namespace frontend
