#include "graphics/raster.h"

#include <algorithm>

#include "graphics/display.h"
#include "graphics/overlay.h"
#include "graphics/word_copy.h"

namespace kelvinos {

namespace {

// Copies the non-zero bytes of sizeof(Word) source bytes over as many target
// bytes, a word at a time: the high bit of each byte of `opaque` is set where
// the source byte is not 0, then spread to the whole byte. No branch on the
// pixels themselves, which a sprite's edges make unpredictable.
template <typename Word>
void copyOpaque(uint8_t* to, const uint8_t* from) {
    constexpr Word LOW_SEVEN = static_cast<Word>(0x7F7F7F7F7F7F7F7Fu);
    Word source;
    copyWord(&source, from, sizeof source);
    const Word opaque =
        static_cast<Word>((((source & LOW_SEVEN) + LOW_SEVEN) | source) & ~LOW_SEVEN);
    const Word mask = static_cast<Word>((opaque >> 7) * 0xFFu);
    Word target;
    copyWord(&target, to, sizeof target);
    target = static_cast<Word>((target & ~mask) | (source & mask));
    copyWord(to, &target, sizeof target);
}

// Sets `count` bytes at `to` to `colour` (in every byte of `colourWord`). The
// slider's bars are 6 to 8 pixels wide, where a block fill's start-up costs
// more than the stores themselves.
void fillSpan(uint8_t* to, int count, uint8_t colour, uint64_t colourWord) {
    if (count < 8) {
        // Two stores that overlap in the middle cover any count from 4 to 7, or 2 to 3.
        if (count >= 4) {
            const auto half = static_cast<uint32_t>(colourWord);
            copyWord(to, &half, sizeof half);
            copyWord(to + count - 4, &half, sizeof half);
        } else if (count >= 2) {
            const auto half = static_cast<uint16_t>(colourWord);
            copyWord(to, &half, sizeof half);
            copyWord(to + count - 2, &half, sizeof half);
        } else if (count == 1) {
            to[0] = colour;
        }
        return;
    }
    int i = 0;
    for (; i + 8 <= count; i += 8)
        copyWord(to + i, &colourWord, sizeof colourWord);
    if (i < count)
        copyWord(to + count - 8, &colourWord, sizeof colourWord);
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
    markRowsDrawn(y + firstRow, y + lastRow);
    for (int r = firstRow; r < lastRow; ++r) {
        const uint8_t* from = source + r * width;
        uint8_t* to = backBuffer + (y + r) * SCREEN_WIDTH + x;
        int c = firstColumn;
        for (; c + 8 <= lastColumn; c += 8)
            copyOpaque<uint64_t>(to + c, from + c);
        // The rest in pieces of 4, 2 and 1, never reading past the row.
        if (c + 4 <= lastColumn) {
            copyOpaque<uint32_t>(to + c, from + c);
            c += 4;
        }
        if (c + 2 <= lastColumn) {
            copyOpaque<uint16_t>(to + c, from + c);
            c += 2;
        }
        if (c < lastColumn && from[c] != 0)
            to[c] = from[c];
    }
}

static_assert(sizeof(SixteenBytes) == WIDE_ROW, "a wide row is one blend");

void drawWideSprite(int16_t x, int16_t y, const uint8_t* pixels, const uint8_t* mask, int16_t width,
                    int16_t height) {
    if (width <= 0 || height <= 0 || width > WIDE_ROW)
        return;
    const int firstRow = std::max(0, -y);
    const int lastRow = std::min<int>(height, SCREEN_HEIGHT - y);
    if (firstRow >= lastRow)
        return;
    markRowsDrawn(y + firstRow, y + lastRow);
    const uint8_t* from = pixels + firstRow * WIDE_ROW;
    const uint8_t* marks = mask + firstRow * WIDE_ROW;
    uint8_t* to = backBuffer + (y + firstRow) * SCREEN_WIDTH + x;
    const int rows = lastRow - firstRow;
    // Past the sprite's width the mask is 0, so the whole row may be blended
    // where the frame's row has room for it.
    if (x >= 0 && x + WIDE_ROW <= SCREEN_WIDTH) {
        for (int r = 0; r < rows; ++r)
            blendMasked<SixteenBytes>(to + r * SCREEN_WIDTH, from + r * WIDE_ROW,
                                      marks + r * WIDE_ROW);
        return;
    }
    const int firstColumn = std::max(0, -x);
    const int lastColumn = std::min<int>(width, SCREEN_WIDTH - x);
    for (int r = 0; r < rows; ++r) {
        for (int c = firstColumn; c < lastColumn; ++c) {
            uint8_t& target = to[r * SCREEN_WIDTH + c];
            const uint8_t marked = marks[r * WIDE_ROW + c];
            target = static_cast<uint8_t>((target & ~marked) | (from[r * WIDE_ROW + c] & marked));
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
    const uint64_t colourWord = uint64_t{colour} * 0x0101010101010101u;
    markRowsDrawn(top, bottom + 1);
    for (int py = top; py <= bottom; ++py)
        fillSpan(backBuffer + py * SCREEN_WIDTH + left, right - left + 1, colour, colourWord);
}

}  // namespace kelvinos
