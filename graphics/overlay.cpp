#include "graphics/overlay.h"

#include <algorithm>
#include <cstring>

#include "graphics/word_copy.h"

namespace kelvinos {

uint8_t* overlayBlock = nullptr;

namespace {

// The spans are kept 16-column aligned, so that laying goes 16 bytes at a
// time; the frame's width is a multiple of 16.
constexpr int ALIGN = sizeof(SixteenBytes);
static_assert(SCREEN_WIDTH % ALIGN == 0, "rows hold whole spans");

uint16_t* spanFirst() {
    return reinterpret_cast<uint16_t*>(overlayBlock + 2u * FRAME_BYTES);
}

uint16_t* spanEnd() {
    return spanFirst() + SCREEN_HEIGHT;
}

// The first row with a span, and the row after the last.
uint16_t* rows() {
    return spanEnd() + SCREEN_HEIGHT;
}

// A bit for each band of 8 rows, set for one drawn on since forgetRowsDrawn.
constexpr int BAND_ROWS = 8;
static_assert((SCREEN_HEIGHT + BAND_ROWS - 1) / BAND_ROWS <= 32, "the bands fit one word");
uint32_t bandsDrawn = 0;

}  // namespace

uint8_t* overlayPixels() {
    return overlayBlock;
}

uint8_t* overlayMask() {
    return overlayBlock + FRAME_BYTES;
}

void clearOverlay() {
    std::memset(spanFirst(), 0, (2u * SCREEN_HEIGHT + 2u) * sizeof(uint16_t));
}

void addOverlayArea(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    const int left = std::max<int>(x0, 0) / ALIGN * ALIGN;
    const int right = (std::min<int>(x1, SCREEN_WIDTH) + ALIGN - 1) / ALIGN * ALIGN;
    const int top = std::max<int>(y0, 0);
    const int bottom = std::min<int>(y1, SCREEN_HEIGHT);
    if (right <= left || bottom <= top)
        return;
    uint16_t* const range = rows();
    if (range[0] == range[1]) {
        range[0] = static_cast<uint16_t>(top);
        range[1] = static_cast<uint16_t>(bottom);
    } else {
        range[0] = std::min<uint16_t>(range[0], static_cast<uint16_t>(top));
        range[1] = std::max<uint16_t>(range[1], static_cast<uint16_t>(bottom));
    }
    uint16_t* const first = spanFirst();
    uint16_t* const end = spanEnd();
    uint8_t* const mask = overlayMask();
    for (int y = top; y < bottom; ++y) {
        // A row's span grows to hold both; what lies between was cleared when
        // either was added, or is cleared now.
        int from = left;
        int to = right;
        if (first[y] < end[y]) {
            from = std::min<int>(from, first[y]);
            to = std::max<int>(to, end[y]);
        }
        std::memset(mask + y * SCREEN_WIDTH + from, 0, static_cast<size_t>(to - from));
        first[y] = static_cast<uint16_t>(from);
        end[y] = static_cast<uint16_t>(to);
    }
}

void trimOverlay() {
    uint16_t* const first = spanFirst();
    uint16_t* const end = spanEnd();
    uint16_t* const range = rows();
    const uint8_t* const mask = overlayMask();
    int top = range[1];
    int bottom = range[0];
    for (int y = range[0]; y < range[1]; ++y) {
        const uint8_t* const row = mask + y * SCREEN_WIDTH;
        int from = first[y];
        int to = end[y];
        while (from < to && row[from] == 0)
            ++from;
        while (to > from && row[to - 1] == 0)
            --to;
        if (from == to) {
            first[y] = end[y] = 0;
            continue;
        }
        first[y] = static_cast<uint16_t>(from / ALIGN * ALIGN);
        end[y] = static_cast<uint16_t>((to + ALIGN - 1) / ALIGN * ALIGN);
        top = std::min(top, y);
        bottom = y + 1;
    }
    if (bottom <= top)
        top = bottom = 0;
    range[0] = static_cast<uint16_t>(top);
    range[1] = static_cast<uint16_t>(bottom);
}

void layOverlay(bool onlyRowsDrawn) {
    const uint16_t* const first = spanFirst();
    const uint16_t* const end = spanEnd();
    const uint8_t* const pixels = overlayPixels();
    const uint8_t* const mask = overlayMask();
    const uint16_t* const range = rows();
    const uint32_t drawn = bandsDrawn;
    // In locals: the frame's bytes may alias anything, so a bound read
    // through a pointer would be read again after every store.
    uint8_t* const frame = backBuffer;
    const int top = range[0];
    const int bottom = range[1];
    for (int y = top; y < bottom; ++y) {
        if (onlyRowsDrawn && ((drawn >> (y / BAND_ROWS)) & 1u) == 0)
            continue;
        const int at = y * SCREEN_WIDTH + first[y];
        const int width = end[y] - first[y];
        for (int c = 0; c < width; c += ALIGN)
            blendMasked<SixteenBytes>(frame + at + c, pixels + at + c, mask + at + c);
    }
}

void forgetRowsDrawn() {
    bandsDrawn = 0;
}

void markRowsDrawn(int top, int bottom) {
    top = std::max(top, 0);
    bottom = std::min<int>(bottom, SCREEN_HEIGHT);
    if (top < bottom)
        bandsDrawn |= (2u << ((bottom - 1) / BAND_ROWS)) - (1u << (top / BAND_ROWS));
}

}  // namespace kelvinos
