/*
 * Formats the timer rate and a time in the show as text; the integer divisions cut off whatever is
 * finer than a tenth.
 */
#include "frontends/common/tick_time.h"

#include <cstdio>

namespace frontend {

std::string frameRateText() {
    char text[16];
    std::snprintf(text, sizeof text, "%.4f", emulator::PIT_HZ);
    return text;
}

std::string showClockText(int64_t millis) {
    char text[32];
    // 132,650 ms gives 2 minutes, 132 % 60 = 12 seconds and 1326 % 10 = 6 tenths: "2:12.6".
    std::snprintf(text, sizeof text, "%lld:%02lld.%lld", static_cast<long long>(millis / 60'000),
                  static_cast<long long>(millis / 1000 % 60),
                  static_cast<long long>(millis / 100 % 10));
    return text;
}

}  // namespace frontend
