#include "graphics/text.h"

#include <cstring>

#include "graphics/display.h"
#include "platform/pc.h"

namespace kelvinos {

void drawGlyph(int16_t x, int16_t y, uint8_t character, uint8_t colour, int16_t scale) {
    if (scale <= 0 || character >= pc::ROM_FONT_CHARACTERS)
        return;
    const uint8_t* bitmap = &pc::romFont[8 * character];
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            if (!(bitmap[r] & (0x80 >> c)))
                continue;
            for (int i = 0; i < scale; ++i) {
                const int py = y + r * scale + i;
                if (py < 0 || py >= SCREEN_HEIGHT)
                    continue;
                for (int j = 0; j < scale; ++j) {
                    const int px = x + c * scale + j;
                    if (px >= 0 && px < SCREEN_WIDTH)
                        backBuffer[py * SCREEN_WIDTH + px] = colour;
                }
            }
        }
    }
}

void drawOutlinedGlyph(int16_t x, int16_t y, uint8_t character, uint8_t fillColour,
                       uint8_t outlineColour) {
    drawGlyph(static_cast<int16_t>(x - 1), y, character, outlineColour, 1);
    drawGlyph(static_cast<int16_t>(x + 1), y, character, outlineColour, 1);
    drawGlyph(x, static_cast<int16_t>(y + 1), character, outlineColour, 1);
    drawGlyph(x, static_cast<int16_t>(y - 1), character, outlineColour, 1);
    drawGlyph(x, y, character, fillColour, 1);
}

void drawBigText(int16_t x, int16_t y, const char* text, uint8_t colour) {
    for (int i = 0; text[i] != 0; ++i) {
        drawGlyph(static_cast<int16_t>(x + 16 * i), y, static_cast<uint8_t>(text[i]), colour, 2);
    }
}

void drawCaption(int16_t x, int16_t y, const char* text, uint8_t outlineColour,
                 uint8_t fillColour) {
    // e runs 8 pixels back for every accent mark, which takes no cell of its own.
    int16_t e = x;
    for (int16_t i = 0; text[i] != 0; ++i) {
        const uint8_t b = static_cast<uint8_t>(text[i]);
        int16_t gx = 0;
        int16_t gy = y;
        switch (b) {
            case '\'':
                e = static_cast<int16_t>(e - 8);
                gx = static_cast<int16_t>(e + 8 * i + 4);
                gy = static_cast<int16_t>(y - 1);
                break;
            case '~':
                e = static_cast<int16_t>(e - 8);
                gx = static_cast<int16_t>(e + 8 * i);
                gy = static_cast<int16_t>(y - 2);
                break;
            case '^':
                e = static_cast<int16_t>(e - 8);
                gx = static_cast<int16_t>(e + 8 * i - 1);
                gy = static_cast<int16_t>(y - 2);
                break;
            default:
                gx = static_cast<int16_t>(e + 8 * i);
                break;
        }
        drawOutlinedGlyph(gx, gy, b, fillColour, outlineColour);
    }
}

void drawCenteredCaption(int16_t y, const char* text, uint8_t outlineColour, uint8_t fillColour) {
    const int16_t n = static_cast<int16_t>(std::strlen(text));
    drawCaption(static_cast<int16_t>(160 - 4 * n), y, text, outlineColour, fillColour);
}

}  // namespace kelvinos
