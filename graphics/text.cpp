#include "graphics/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "graphics/display.h"
#include "graphics/overlay.h"
#include "graphics/word_copy.h"
#include "platform/pc.h"

namespace kelvinos {

namespace {

// For each byte of ink bits (bit 7 the leftmost pixel), the 8 bytes of a
// frame row it covers: 0xFF under ink, 0 elsewhere, in memory order.
constexpr std::array<uint64_t, 256> makeInkMasks() {
    std::array<uint64_t, 256> masks{};
    for (unsigned bits = 0; bits < 256; ++bits) {
        for (unsigned c = 0; c < 8; ++c) {
            if (!(bits & (0x80u >> c)))
                continue;
            const unsigned byteInWord = std::endian::native == std::endian::little ? c : 7 - c;
            masks[bits] |= uint64_t{0xFF} << (8 * byteInWord);
        }
    }
    return masks;
}
constexpr std::array<uint64_t, 256> INK_MASKS = makeInkMasks();

// Sets the 8 pixels at `pixels` whose bits are set in `bits` to `colour`, in one word.
void blendEight(uint8_t* pixels, unsigned bits, uint64_t colourWord) {
    if (bits == 0)
        return;
    const uint64_t mask = INK_MASKS[bits];
    uint64_t word;
    copyWord(&word, pixels, sizeof word);
    word = (word & ~mask) | (colourWord & mask);
    copyWord(pixels, &word, sizeof word);
}

// The 8 pixels at `pixels` as an outline then a fill drawn over them would
// leave them, in one word: `outlineBits` set to `outlineWord`'s colour, then
// `fillBits` to `fillWord`'s.
void paintEight(uint8_t* pixels, unsigned outlineBits, uint64_t outlineWord, unsigned fillBits,
                uint64_t fillWord) {
    if ((outlineBits | fillBits) == 0)
        return;
    const uint64_t outline = INK_MASKS[outlineBits];
    const uint64_t fill = INK_MASKS[fillBits];
    uint64_t word;
    copyWord(&word, pixels, sizeof word);
    word = (word & ~(outline | fill)) | (outlineWord & outline & ~fill) | (fillWord & fill);
    copyWord(pixels, &word, sizeof word);
}

// Sets the pixels of the set bits of `rows` (bit 15 the leftmost column) in
// `colour`, the first row's leftmost column at (x, y); clipped to the frame.
void drawRowMasks(int x, int y, const uint16_t* rows, int count, uint8_t colour) {
    const bool wholeWidth = x >= 0 && x + 16 <= SCREEN_WIDTH;
    const uint64_t colourWord = uint64_t{colour} * 0x0101010101010101u;
    markRowsDrawn(y, y + count);
    for (int r = 0; r < count; ++r) {
        const int py = y + r;
        if (rows[r] == 0 || py < 0 || py >= SCREEN_HEIGHT)
            continue;
        uint8_t* row = backBuffer + py * SCREEN_WIDTH;
        if (wholeWidth) {
            blendEight(row + x, rows[r] >> 8, colourWord);
            blendEight(row + x + 8, rows[r] & 0xFFu, colourWord);
            continue;
        }
        for (unsigned bits = rows[r]; bits != 0;) {
            const int c = std::countl_zero(static_cast<uint16_t>(bits));
            bits &= ~(0x8000u >> c);
            const int px = x + c;
            if (px >= 0 && px < SCREEN_WIDTH)
                row[px] = colour;
        }
    }
}

const uint8_t* glyphBitmap(uint8_t character) {
    return &pc::romFont[8 * character];
}

// Each bit of `bits` twice, side by side: bit 7 becomes bits 15 and 14.
uint16_t doubledBits(uint8_t bits) {
    unsigned spread = bits;
    spread = (spread | (spread << 4)) & 0x0F0Fu;
    spread = (spread | (spread << 2)) & 0x3333u;
    spread = (spread | (spread << 1)) & 0x5555u;
    return static_cast<uint16_t>(spread | (spread << 1));
}

}  // namespace

void drawGlyph(int16_t x, int16_t y, uint8_t character, uint8_t colour, int16_t scale) {
    if (scale <= 0 || character >= pc::ROM_FONT_CHARACTERS)
        return;
    const uint8_t* bitmap = glyphBitmap(character);
    if (scale == 1) {
        uint16_t rows[8];
        for (int r = 0; r < 8; ++r)
            rows[r] = static_cast<uint16_t>(bitmap[r] << 8);
        drawRowMasks(x, y, rows, 8, colour);
        return;
    }
    if (scale == 2) {
        uint16_t rows[16];
        for (int r = 0; r < 8; ++r)
            rows[2 * r] = rows[2 * r + 1] = doubledBits(bitmap[r]);
        drawRowMasks(x, y, rows, 16, colour);
        return;
    }
    // Larger scales: each font row becomes `scale` rows of `scale`-wide dots,
    // in 16-column strips.
    for (int r = 0; r < 8; ++r) {
        if (bitmap[r] == 0)
            continue;
        for (int strip = 0; strip * 16 < 8 * scale; ++strip) {
            uint16_t mask = 0;
            for (int dot = 0; dot < 16; ++dot) {
                const int c = (strip * 16 + dot) / scale;
                if (c < 8 && (bitmap[r] & (0x80 >> c)))
                    mask = static_cast<uint16_t>(mask | (0x8000u >> dot));
            }
            for (int i = 0; i < scale; ++i)
                drawRowMasks(x + strip * 16, y + r * scale + i, &mask, 1, colour);
        }
    }
}

namespace {

// A glyph and its outline as row masks, bit 15 the column left of the cell,
// both on the 10 rows from one above the cell to one below (the glyph's first
// and last of them empty).
struct OutlinedMasks {
    uint16_t glyph[10];
    uint16_t outline[10];
    int8_t firstRow, endRow;  // the rows with ink of either kind: [firstRow, endRow)
};

// The four outline copies (one pixel left, right, below and above) share one
// colour and are all drawn before the fill, so their union drawn once is the
// same picture. The font never changes, so each glyph's masks are made once.
const OutlinedMasks& outlinedMasks(uint8_t character) {
    static const auto table = [] {
        std::array<OutlinedMasks, pc::ROM_FONT_CHARACTERS> masks{};
        for (int code = 0; code < pc::ROM_FONT_CHARACTERS; ++code) {
            uint16_t rows[10] = {};  // rows y - 1 .. y + 8
            for (int r = 0; r < 8; ++r)
                rows[r + 1] = static_cast<uint16_t>(pc::romFont[8 * code + r] << 7);
            for (int k = 0; k < 10; ++k) {
                uint16_t outline = static_cast<uint16_t>((rows[k] << 1) | (rows[k] >> 1));
                if (k > 0)
                    outline |= rows[k - 1];
                if (k < 9)
                    outline |= rows[k + 1];
                masks[code].outline[k] = outline;
            }
            for (int k = 0; k < 10; ++k)
                masks[code].glyph[k] = rows[k];
            for (int k = 0; k < 10; ++k) {
                if ((masks[code].outline[k] | masks[code].glyph[k]) == 0)
                    continue;
                if (masks[code].endRow == 0)
                    masks[code].firstRow = static_cast<int8_t>(k);
                masks[code].endRow = static_cast<int8_t>(k + 1);
            }
        }
        return masks;
    }();
    return table[character];
}

}  // namespace

void drawOutlinedGlyph(int16_t x, int16_t y, uint8_t character, uint8_t outlineColour,
                       uint8_t fillColour) {
    if (character >= pc::ROM_FONT_CHARACTERS)
        return;
    const OutlinedMasks& masks = outlinedMasks(character);
    const int left = x - 1;
    const int top = y - 1;
    if (left < 0 || left + 16 > SCREEN_WIDTH) {
        drawRowMasks(left, top, masks.outline, 10, outlineColour);
        drawRowMasks(left, top, masks.glyph, 10, fillColour);
        return;
    }
    // Row by row the outline and then the fill, each row's pixels read and
    // written once: the same picture as the whole outline, then the whole fill.
    const uint64_t outlineWord = uint64_t{outlineColour} * 0x0101010101010101u;
    const uint64_t fillWord = uint64_t{fillColour} * 0x0101010101010101u;
    // Only the rows with ink, and of those only the ones inside the frame.
    const int first = std::max<int>(masks.firstRow, -top);
    const int end = std::min<int>(masks.endRow, SCREEN_HEIGHT - top);
    markRowsDrawn(top + first, top + end);
    for (int k = first; k < end; ++k) {
        uint8_t* row = backBuffer + (top + k) * SCREEN_WIDTH + left;
        const unsigned outline = masks.outline[k];
        const unsigned fill = masks.glyph[k];
        paintEight(row, outline >> 8, outlineWord, fill >> 8, fillWord);
        paintEight(row + 8, outline & 0xFFu, outlineWord, fill & 0xFFu, fillWord);
    }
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
        drawOutlinedGlyph(gx, gy, b, outlineColour, fillColour);
    }
}

void drawCenteredCaption(int16_t y, const char* text, uint8_t outlineColour, uint8_t fillColour) {
    const int16_t n = static_cast<int16_t>(std::strlen(text));
    drawCaption(static_cast<int16_t>(160 - 4 * n), y, text, outlineColour, fillColour);
}

}  // namespace kelvinos
