// The display: frame geometry, the two frame buffers, presenting a frame, and
// the palette with the colour registers it is loaded into.
#pragma once

#include <cstdint>

namespace kelvinos {

inline constexpr int16_t SCREEN_WIDTH = 320;
inline constexpr int16_t SCREEN_HEIGHT = 200;
inline constexpr uint16_t FRAME_BYTES = 64000;

// The frame being composed, and the scenery; heap blocks owned by main.
extern uint8_t* backBuffer;
extern uint8_t* sceneImage;

// 256 entries of red, green and blue, each 0 to 63; entry i at bytes 3i..3i+2.
using Palette = uint8_t[768];

// The working palette every colour effect changes, and the scenery palette as loaded.
extern Palette currentPalette;
extern Palette savedPalette;

// Video BIOS set mode: 0x13 for the show, 3 to give the console back.
void setVideoMode(uint8_t mode);

// Copies the whole of backBuffer to the display in one block, without waiting for the retrace.
void presentFrame();

// Loads one colour register: pixel mask, write index, then red, green and blue.
void putDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);

// Loads all 256 colour registers from `palette`, entry 0 first.
void applyPalette(const Palette& palette);

}  // namespace kelvinos
