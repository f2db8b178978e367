// State shared by the emulated PC's own files; not for the show or front ends.
#pragma once

#include <cstdint>

#include "platform/emulated/emulator.h"
#include "platform/pc.h"

namespace emulator::machine {

// The attached monitor, or nullptr.
Monitor* monitor();

// Counts interrupts (ticks and keys) and wakes whoever sleeps in halt().
void raiseInterrupt();

// Puts the VGA, the keyboard and the tick hook back to power-on state.
void resetVga();
void resetKeyboard();
void resetTimer();
void resetStop();

// The ROM font behind pc::romFont: this project's font until loadRomFont.
extern uint8_t romFontTable[pc::ROM_FONT_BYTES];

}  // namespace emulator::machine
