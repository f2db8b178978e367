#include "graphics/raster.h"

#include <algorithm>
#include <cstring>

#include "graphics/display.h"

namespace kelvinos {

namespace {

// Copies the non-zero bytes of eight source bytes over eight target bytes, a
// word at a time: the high bit of each byte of `opaque` is set where the
// source byte is not 0, then spread to the whole byte.
void copyOpaqueEight(uint8_t* to, const uint8_t* from) {
    constexpr uint64_t LOW_SEVEN = 0x7F7F7F7F7F7F7F7Fu;
    uint64_t source;
    std::memcpy(&source, from, sizeof source);
    if (source == 0)
        return;
    const uint64_t opaque = (((source & LOW_SEVEN) + LOW_SEVEN) | source) & ~LOW_SEVEN;
    const uint64_t mask = (opaque >> 7) * 0xFF;
    uint64_t target;
    std::memcpy(&target, to, sizeof target);
    target = (target & ~mask) | (source & mask);
    std::memcpy(to, &target, sizeof target);
}

}  // namespace

void drawSprite(int16_t x, int16_t y, const uint8_t* source, int16_t width, int16_t height) {
    if (width <= 0 || height <= 0)
        return;
    // The rows and columns that land inside the frame; the rest is never read.
    const int firstRow = std::max(0, -y);
    const int lastRow = std::min<int>(height, SCREEN_HEIGHT - y);
    const int firstColumn = std::max(0, -x);
    const int lastColumn = std::min<int>(width, SCREEN_WIDTH - x);
    for (int r = firstRow; r < lastRow; ++r) {
        const uint8_t* from = source + r * width;
        const int rowStart = (y + r) * SCREEN_WIDTH + x;
        int c = firstColumn;
        for (; c + 8 <= lastColumn; c += 8)
            copyOpaqueEight(backBuffer + rowStart + c, from + c);
        for (; c < lastColumn; ++c) {
            if (from[c] != 0)
                backBuffer[rowStart + c] = from[c];
        }
    }
}

void fillRect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint8_t colour) {
    if (x1 < x0 || y1 < y0)
        return;
    const int left = std::max<int>(x0, 0);
    const int right = std::min<int>(x1, SCREEN_WIDTH - 1);
    const int top = std::max<int>(y0, 0);
    const int bottom = std::min<int>(y1, SCREEN_HEIGHT - 1);
    if (right < left)
        return;
    for (int py = top; py <= bottom; ++py) {
        std::memset(backBuffer + py * SCREEN_WIDTH + left, colour,
                    static_cast<size_t>(right - left + 1));
    }
}

}  // namespace kelvinos
