// The walker crowd: little 10 x 10 sprites that walk, climb, turn and fall on
// the scenery, whose pixels from SOLID_INDEX up are their ground.
#pragma once

#include <cstdint>

namespace kelvinos {

// One walker. state: bit 0 set = facing left; +2 while falling.
struct Walker {
    int16_t state;
    int16_t frame;
    int16_t dx;
    int16_t dy;
    int16_t x;
    int16_t y;
};

inline constexpr int16_t WALKER_CAPACITY = 300;
inline constexpr int16_t ACTIVE_WALKERS = 30;
inline constexpr uint8_t SOLID_INDEX = 240;
inline constexpr uint16_t WALKER_SHEET_BYTES = 1000;

// Byte offsets into walkerSheet by state and frame: walk right, walk left, falling.
inline constexpr int16_t SPRITE_OFFSETS[4][4] = {
    {0, 100, 200, 300},
    {400, 500, 600, 700},
    {800, 800, 800, 800},
    {800, 800, 800, 800},
};

// WALKER_CAPACITY records, a heap block owned by main.
extern Walker* walkers;
// Ten 10 x 10 frames loaded from KELV2.PCX, a heap block owned by main.
extern uint8_t* walkerSheet;
// The same frames with their rows 16 bytes apart, then their masks, so that
// each row of a walker is drawn as one blend; a heap block owned by main, or
// nullptr where there was no room, and then they are drawn from walkerSheet.
inline constexpr uint16_t WIDE_WALKER_SHEET_BYTES = 2 * 10 * 10 * 16;
extern uint8_t* wideWalkerSheet;

// Gives every record its start: walkers 0 to 2 on the ground in the middle,
// the rest thousands of rows above the screen.
void placeWalkers();

// Moves walker i by one frame; returns the walkerSheet offset of the frame to draw.
int16_t stepWalker(int16_t i);

// Steps walker i and draws it at its new position.
void updateWalker(int16_t i);

// Forgets what wideWalkerSheet was made from, so that the next walker drawn
// makes it afresh from the sheet then loaded.
void forgetWalkerMasks();

}  // namespace kelvinos
