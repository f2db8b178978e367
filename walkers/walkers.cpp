#include "walkers/walkers.h"

#include "graphics/display.h"
#include "graphics/raster.h"
#include "walkers/random.h"

namespace kelvinos {

Walker* walkers = nullptr;
uint8_t* walkerSheet = nullptr;
uint8_t* wideWalkerSheet = nullptr;

namespace {

constexpr int16_t SPRITE_SIZE = 10;

constexpr int16_t SHEET_FRAMES = WALKER_SHEET_BYTES / (SPRITE_SIZE * SPRITE_SIZE);
constexpr int16_t WIDE_FRAME_BYTES = SPRITE_SIZE * WIDE_ROW;

// The sheet kept wide in wideWalkerSheet, made once from the sheet the show
// loaded; the sheet does not change while the show runs, and a new show
// forgets it (forgetWalkerMasks).
const uint8_t* widenedSheet = nullptr;

uint8_t* widePixels() {
    return wideWalkerSheet;
}

uint8_t* wideMask() {
    return wideWalkerSheet + SHEET_FRAMES * WIDE_FRAME_BYTES;
}

void makeWideSheet() {
    for (int f = 0; f < SHEET_FRAMES; ++f) {
        for (int r = 0; r < SPRITE_SIZE; ++r) {
            const uint8_t* from = walkerSheet + f * SPRITE_SIZE * SPRITE_SIZE + r * SPRITE_SIZE;
            uint8_t* pixels = widePixels() + f * WIDE_FRAME_BYTES + r * WIDE_ROW;
            uint8_t* mask = wideMask() + f * WIDE_FRAME_BYTES + r * WIDE_ROW;
            for (int c = 0; c < WIDE_ROW; ++c) {
                pixels[c] = c < SPRITE_SIZE ? from[c] : 0;
                mask[c] = pixels[c] != 0 ? 0xFF : 0;
            }
        }
    }
}

// Whether the scenery byte at column c, row r of the sprite whose top-left
// pixel is (x, y) is ground. The offset is linear, so columns past an edge
// read the neighbouring row; offsets outside the picture are not ground.
bool probe(int16_t x, int16_t y, int16_t c, int16_t r) {
    const int32_t offset = (static_cast<int32_t>(y) + r) * SCREEN_WIDTH + x + c;
    if (offset < 0 || offset >= FRAME_BYTES)
        return false;
    return sceneImage[offset] >= SOLID_INDEX;
}

}  // namespace

void placeWalkers() {
    for (int16_t i = 0; i < WALKER_CAPACITY; ++i) {
        Walker& w = walkers[i];
        w.state = 0;
        w.frame = 0;
        w.dx = 1;
        w.dy = 3;
        w.x = static_cast<int16_t>(8 * i + 146);
        w.y = 170;
        if (i > 2) {
            const int16_t a = randomBelow(2);
            const int16_t b = randomBelow(100);
            w.x = static_cast<int16_t>(b + 110);
            w.state = a;
            w.dx = static_cast<int16_t>(1 - 2 * a);
            w.y = static_cast<int16_t>(170 - (8 * (i / 6) + 6468 - 15 * i));
            w.dy = 3;
        }
        w.y = static_cast<int16_t>(w.y - w.y % 3);  // % truncates, so this moves toward zero
    }
}

int16_t stepWalker(int16_t i) {
    Walker& w = walkers[i];
    const int16_t x = w.x;
    const int16_t y = w.y;
    if (y >= SCREEN_HEIGHT)
        return 0;

    const bool ground = y >= -9 && (probe(x, y, 6, 10) || probe(x, y, 3, 10));
    if (!ground) {
        w.frame = 0;
        w.state = static_cast<int16_t>((w.state & 1) + 2);
        w.y = static_cast<int16_t>(y + w.dy);
        return SPRITE_OFFSETS[w.state][w.frame];
    }

    w.state = static_cast<int16_t>(w.state & 1);
    if (x >= SCREEN_WIDTH || x < -9)
        return 0;

    w.frame = static_cast<int16_t>(w.frame + 1);
    if (w.frame > 3)
        w.frame = 0;

    const int16_t leading = w.dx > 0 ? 6 : 3;
    if (probe(x, y, leading, 9)) {
        if (probe(x, y, leading, 8)) {
            w.dx = static_cast<int16_t>(-w.dx);
            w.state = w.state == 0 ? 1 : 0;
        } else {
            w.y = static_cast<int16_t>(y - 1);
        }
    }
    w.x = static_cast<int16_t>(x + w.dx);
    return SPRITE_OFFSETS[w.state][w.frame];
}

void updateWalker(int16_t i) {
    const int16_t offset = stepWalker(i);
    const Walker& w = walkers[i];
    if (!wideWalkerSheet) {
        drawSprite(w.x, w.y, walkerSheet + offset, SPRITE_SIZE, SPRITE_SIZE);
        return;
    }
    if (widenedSheet != walkerSheet) {
        makeWideSheet();
        widenedSheet = walkerSheet;
    }
    const int wide = offset / (SPRITE_SIZE * SPRITE_SIZE) * WIDE_FRAME_BYTES;
    drawWideSprite(w.x, w.y, widePixels() + wide, wideMask() + wide, SPRITE_SIZE, SPRITE_SIZE);
}

void forgetWalkerMasks() {
    widenedSheet = nullptr;
}

}  // namespace kelvinos
