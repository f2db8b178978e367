// What the DOS start-up code needs of the DOS side of pc.h.
#pragma once

#include <cstdint>

namespace dos {

// Copies the machine's own ROM font (F000:FA6E) into the table behind pc::romFont.
void loadMachineFont();
const uint8_t* machineFont();

// Puts the timer-tick vector back if the program's stub still holds it.
void restoreTickVector();

}  // namespace dos
