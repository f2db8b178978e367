// What every monitor shows: frame memory seen through the DAC. The one colour
// lookup (DAC and pixel mask to the pixel format a front end asks for), pure
// functions shared by all front ends.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/emulated/emulator.h"

namespace frontend {

inline constexpr int SCREEN_WIDTH = 320;
inline constexpr int SCREEN_HEIGHT = 200;
inline constexpr int SCREEN_PIXELS = SCREEN_WIDTH * SCREEN_HEIGHT;

// A 6-bit DAC component widened to 8 bits, rounded to the nearest: 63 gives 255.
constexpr uint8_t widenComponent(uint8_t c) {
    return static_cast<uint8_t>((c * 255 + 31) / 63);
}

// Where each 8-bit component of a colour goes in a 32-bit pixel, and the bits
// that fill the rest.
struct PixelFormat {
    int redShift;
    int greenShift;
    int blueShift;
    uint32_t filler;
};
// 0x00RRGGBB: a colour as one number, to compare and to unpack.
inline constexpr PixelFormat RGB_NUMBER{16, 8, 0, 0};
// 0xFFRRGGBB: SDL's ARGB8888.
inline constexpr PixelFormat ARGB8888{16, 8, 0, 0xFF000000u};
// Red, green, blue and an opaque alpha as bytes in that order in memory (a
// canvas's pixels), on a little-endian machine.
inline constexpr PixelFormat RGBA_BYTES{0, 8, 16, 0xFF000000u};

// The pixel each frame-memory byte shows now: the DAC entry that its bits
// under the pixel mask select, widened, in `format`.
using ColourLookup = std::array<uint32_t, 256>;
ColourLookup colourLookup(const emulator::VgaState& vga, PixelFormat format);

// `count` frame-memory bytes through `lookup`.
void lookUpPixels(const uint8_t* frame, const ColourLookup& lookup, uint32_t* out,
                  std::size_t count);

// The picture a monitor shows: 320 x 200 RGB, 3 bytes a pixel.
using Picture = std::array<uint8_t, SCREEN_PIXELS * 3>;
void presentPicture(const emulator::VgaState& vga, Picture& out);

// Same, from a frame and an RGB_NUMBER lookup kept apart (a frame kept from
// an earlier present).
void presentPicture(const uint8_t* frame, const ColourLookup& colours, Picture& out);

}  // namespace frontend
