/*
 * Computes dithering, noise and square roots in integers alone, with no state, so equal arguments
 * give equal results. The noise functions find a lattice cell with floorDiv, hash its corners with
 * hash3 and blend them by smoothstep4096; ditheredRamp weighs its fraction against bayer4.
 */
#include "tools/art_canvas.h"

namespace art {

namespace {

constexpr int BAYER4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// 3t^2 - 2t^3 for t in 0..4096, result in 0..4096.
int smoothstep4096(int t) {
    // The product reaches 4096^3 = 2^36, more than a 32-bit int holds.
    const int64_t t64 = t;
    return static_cast<int>((t64 * t64 * (3 * 4096 - 2 * t64)) / (4096LL * 4096LL));
}

// Rounds down where plain division rounds toward zero: -1 by 5 gives -1, not 0. That keeps offsets
// within a cell non-negative left of the origin; b must be positive.
int floorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

int bayer4(int x, int y) {
    return BAYER4[y & 3][x & 3];
}

uint8_t ditheredRamp(uint8_t first, int count, int level, int x, int y) {
    if (level < 0)
        level = 0;
    const int last = (count - 1) * 16;
    if (level > last)
        level = last;
    int entry = level / 16;
    // Level 24 is entry 1 with remainder 8, so the eight of sixteen positions with thresholds 0 to
    // 7 step up to entry 2.
    if (level % 16 > bayer4(x, y) && entry < count - 1)
        ++entry;
    return static_cast<uint8_t>(first + entry);
}

uint32_t hash3(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h *= 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x165667B1u;
    h ^= h >> 13;
    return h & 0xFFFFu;
}

int smoothNoise1(int x, int period, uint32_t seed) {
    const int cell = floorDiv(x, period);
    const int t = ((x - cell * period) * 4096) / period;
    const int a = static_cast<int>(hash3(cell, 0, seed));
    const int b = static_cast<int>(hash3(cell + 1, 0, seed));
    const int s = smoothstep4096(t);
    return a + static_cast<int>((static_cast<int64_t>(b - a) * s) / 4096);
}

int smoothNoise2(int x, int y, int px, int py, uint32_t seed) {
    const int cx = floorDiv(x, px);
    const int cy = floorDiv(y, py);
    const int sx = smoothstep4096(((x - cx * px) * 4096) / px);
    const int sy = smoothstep4096(((y - cy * py) * 4096) / py);
    auto lerp = [](int a, int b, int s) {
        return a + static_cast<int>((static_cast<int64_t>(b - a) * s) / 4096);
    };
    const int top =
        lerp(static_cast<int>(hash3(cx, cy, seed)), static_cast<int>(hash3(cx + 1, cy, seed)), sx);
    const int bottom = lerp(static_cast<int>(hash3(cx, cy + 1, seed)),
                            static_cast<int>(hash3(cx + 1, cy + 1, seed)), sx);
    return lerp(top, bottom, sy);
}

// Finds the root one binary digit at a time, with `bit` running down the powers of 4. For 10, bit
// 4 leaves 6 with r = 4, then bit 1 leaves 1 with r = 3, the result.
int isqrt(int64_t value) {
    if (value <= 0)
        return 0;
    int64_t r = 0;
    int64_t bit = int64_t{1} << 62;
    while (bit > value)
        bit >>= 2;
    while (bit != 0) {
        if (value >= r + bit) {
            value -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
        bit >>= 2;
    }
    return static_cast<int>(r);
}

}  // namespace art
