// The show's time in the units the front ends and the exports speak: a frame
// is one tick of the PC timer (platform/emulated/emulator.h has its rate), and these
// are the only conversions between frames and clock time.
#pragma once

#include <cstdint>
#include <string>

#include "platform/emulated/emulator.h"

namespace frontend {

// Where frame `frame` begins, to the nearest millisecond (WebP delays, subtitles).
constexpr int64_t frameMillis(int64_t frame) {
    return emulator::tickTime(static_cast<uint64_t>(frame), 1000, emulator::TickRounding::Nearest);
}

// Where frame `frame` begins, to the nearest hundredth of a second (GIF delays).
constexpr int64_t frameCentiseconds(int64_t frame) {
    return emulator::tickTime(static_cast<uint64_t>(frame), 100, emulator::TickRounding::Nearest);
}

// The frame on the monitor `millis` milliseconds after the show's start.
constexpr long frameAtMillis(int64_t millis) {
    return static_cast<long>(millis * emulator::PIT_INPUT_HZ /
                             (int64_t{emulator::PIT_DIVISOR} * 1000));
}

// One frame's length in milliseconds, for clocks that count in fractions (the page's).
inline constexpr double FRAME_MILLIS = 1000.0 * emulator::PIT_DIVISOR / emulator::PIT_INPUT_HZ;

// The frame rate as the help texts give it: "18.2065".
std::string frameRateText();

// A time in the show as "m:ss.t" (tenths, rounded down): "2:12.6".
std::string showClockText(int64_t millis);

}  // namespace frontend
