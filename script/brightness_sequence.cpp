#include "script/brightness_sequence.h"

#include "graphics/display.h"
#include "graphics/raster.h"
#include "graphics/text.h"

namespace kelvinos {

namespace {

constexpr uint8_t SLIDER_COLOUR = 254;
constexpr int16_t RAMPED_BYTES = 750;  // colours 0 to 249; the text colours are never ramped

}  // namespace

int16_t brightnessLevel(int16_t clock) {
    int16_t level = static_cast<int16_t>((clock - 920) * 14 / 70);
    if (level < 0)
        level = 0;
    if (level > 14)
        level = 14;
    return level;
}

void playBrightnessSequence(int16_t clock) {
    drawBigText(5, 150, "BRIGHTNESS", SLIDER_COLOUR);

    const int16_t level = brightnessLevel(clock);
    for (int16_t i = 0; i < 20; ++i) {
        const int16_t x = static_cast<int16_t>(9 * i + 5);
        if (i == level) {
            fillRect(static_cast<int16_t>(x - 1), 175, static_cast<int16_t>(x + 6), 183,
                     SLIDER_COLOUR);
        } else {
            fillRect(x, 170, static_cast<int16_t>(x + 5), 188, SLIDER_COLOUR);
        }
    }

    if (clock > 940 && clock < 990 && clock % 5 == 0) {
        // The step is 25 to 65 here, so a product is at most 65 x 255 and fits
        // 16 unsigned bits, which the compiler divides by 70 eight at a time.
        const auto step = static_cast<uint16_t>(clock - 920);
        for (int16_t k = 0; k < RAMPED_BYTES; ++k) {
            const auto product = static_cast<uint16_t>(step * savedPalette[k]);
            currentPalette[k] = static_cast<uint8_t>(product / 70u);
        }
        applyPalette(currentPalette);
    }
    if (clock == 990)
        applyPalette(savedPalette);
}

}  // namespace kelvinos
