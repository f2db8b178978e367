#include "frontends/common/present.h"

namespace frontend {

Colours dacColours(const pc::VgaState& vga) {
    Colours colours;
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = widenComponent(vga.dac[i] & 0x3F);
    return colours;
}

void presentPicture(const uint8_t* frame, const Colours& colours, uint8_t pixelMask, Picture& out) {
    uint8_t* pixel = out.data();
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i, pixel += 3) {
        const uint8_t* colour = &colours[(frame[i] & pixelMask) * 3];
        pixel[0] = colour[0];
        pixel[1] = colour[1];
        pixel[2] = colour[2];
    }
}

void presentPicture(const pc::VgaState& vga, Picture& out) {
    presentPicture(vga.frameMemory.data(), dacColours(vga), vga.pixelMask, out);
}

}  // namespace frontend
