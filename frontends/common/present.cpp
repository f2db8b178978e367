/*
 * Turns the DAC's state into a table of 256 ready pixels, then maps each frame byte through it, so
 * masking and widening are worked out once per table and not per pixel.
 */
#include "frontends/common/present.h"

namespace frontend {

ColourLookup colourLookup(const emulator::VgaState& vga, PixelFormat format) {
    ColourLookup lookup;
    for (std::size_t index = 0; index < lookup.size(); ++index) {
        // A mask of 0x0F makes index 0x1F show entry 15, whose three components start at dac[45].
        const uint8_t* dac = &vga.dac[(index & vga.pixelMask) * 3];
        // Only the low six bits count: 63 widens to 255, 32 to 130.
        lookup[index] = format.filler | uint32_t{widenComponent(dac[0] & 0x3F)} << format.redShift |
                        uint32_t{widenComponent(dac[1] & 0x3F)} << format.greenShift |
                        uint32_t{widenComponent(dac[2] & 0x3F)} << format.blueShift;
    }
    return lookup;
}

void lookUpPixels(const uint8_t* frame, const ColourLookup& lookup, uint32_t* out,
                  std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        out[i] = lookup[frame[i]];
}

void presentPicture(const uint8_t* frame, const ColourLookup& colours, Picture& out) {
    uint8_t* pixel = out.data();
    for (int i = 0; i < SCREEN_PIXELS; ++i, pixel += 3) {
        // The shifts below take red from bits 16 to 23, so the lookup must be made with
        // RGB_NUMBER.
        const uint32_t colour = colours[frame[i]];
        pixel[0] = static_cast<uint8_t>(colour >> 16);
        pixel[1] = static_cast<uint8_t>(colour >> 8);
        pixel[2] = static_cast<uint8_t>(colour);
    }
}

void presentPicture(const emulator::VgaState& vga, Picture& out) {
    presentPicture(vga.frameMemory().data(), colourLookup(vga, RGB_NUMBER), out);
}

}  // namespace frontend
