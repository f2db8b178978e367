// The one colour lookup: DAC entries widened to 8 bits, selected through the
// pixel mask, packed as each front end asks.
#include "frontends/common/present.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// An entry is three DAC values in a row, so entry 7 starts at 21. The product is an int, so index
// 255 gives 765 without wrapping.
emulator::VgaState vgaWith(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    emulator::VgaState vga;
    vga.dac[index * 3] = red;
    vga.dac[index * 3 + 1] = green;
    vga.dac[index * 3 + 2] = blue;
    return vga;
}

TEST(ColourLookup, PacksEachFormatAsItsFrontEndReadsIt) {
    // 63 widens to 255, 32 to the nearest 8-bit value 130, 1 to 4.
    const emulator::VgaState vga = vgaWith(7, 63, 32, 1);
    // 32 * 255 / 63 is 129.5, rounded to 130 or 0x82, and 1 becomes 4.05, so 0x04. RGBA_BYTES
    // looks reversed because a little-endian machine stores the lowest byte, red, first.
    const struct {
        const char* name;
        frontend::PixelFormat format;
        uint32_t pixel;
    } cases[] = {
        {"RGB_NUMBER", frontend::RGB_NUMBER, 0x00FF8204u},
        {"ARGB8888", frontend::ARGB8888, 0xFFFF8204u},
        {"RGBA_BYTES", frontend::RGBA_BYTES, 0xFF0482FFu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frontend::colourLookup(vga, c.format)[7], c.pixel) << c.name;

    const uint32_t rgba = frontend::colourLookup(vga, frontend::RGBA_BYTES)[7];
    uint8_t bytes[4];
    std::memcpy(bytes, &rgba, sizeof bytes);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 130);
    EXPECT_EQ(bytes[2], 4);
    EXPECT_EQ(bytes[3], 255) << "a canvas wants red, green, blue, alpha in memory";
}

// With mask 0x0F both 0x35 and 0xF5 select entry 5, the green one, while 0x36 and 0x06 share entry
// 6.
TEST(ColourLookup, ThePixelMaskSelectsTheEntryEveryByteShows) {
    emulator::VgaState vga = vgaWith(0x05, 0, 63, 0);
    vga.pixelMask = 0x0F;
    const frontend::ColourLookup lookup = frontend::colourLookup(vga, frontend::RGB_NUMBER);
    EXPECT_EQ(lookup[0x35], 0x00FF00u);
    EXPECT_EQ(lookup[0xF5], 0x00FF00u);
    EXPECT_EQ(lookup[0x36], lookup[0x06]);

    // The frame holds 0x35 and not 0x05, so green comes out only if presentPicture applies the
    // mask too. Pixels are three bytes, which puts the last one's green at size() - 2.
    std::ranges::fill(vga.frameMemory(), 0x35);
    frontend::Picture picture;
    frontend::presentPicture(vga, picture);
    EXPECT_EQ(picture[0], 0);
    EXPECT_EQ(picture[1], 255);
    EXPECT_EQ(picture[picture.size() - 2], 255) << "every pixel, to the last";
}

}  // namespace
