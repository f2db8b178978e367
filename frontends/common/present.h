// What every monitor shows: frame memory seen through the DAC, as 8-bit colour.
// Pure functions, shared by all front ends.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/frontend.h"

namespace frontend {

inline constexpr int SCREEN_WIDTH = 320;
inline constexpr int SCREEN_HEIGHT = 200;

// A 6-bit DAC component widened to 8 bits, rounded to the nearest: 63 gives 255.
constexpr uint8_t widenComponent(uint8_t c) {
    return static_cast<uint8_t>((c * 255 + 31) / 63);
}

// The 256 colours the DAC shows now, 8 bits a component (red, green, blue).
using Colours = std::array<uint8_t, 768>;
Colours dacColours(const pc::VgaState& vga);

// The picture a monitor shows for this VGA state: 320 x 200 RGB, 3 bytes a pixel.
using Picture = std::array<uint8_t, SCREEN_WIDTH * SCREEN_HEIGHT * 3>;
void presentPicture(const pc::VgaState& vga, Picture& out);

// Same, from a frame and colours given apart (a frame kept from an earlier present).
void presentPicture(const uint8_t* frame, const Colours& colours, uint8_t pixelMask, Picture& out);

}  // namespace frontend
