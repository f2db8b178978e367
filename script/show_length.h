// How long the script runs, for the show and for whoever plays it.
#pragma once

#include <cstdint>

namespace kelvinos {

// Frames of the script: the show clock runs from 0 to SHOW_END.
inline constexpr int16_t SHOW_END = 2400;

}  // namespace kelvinos
