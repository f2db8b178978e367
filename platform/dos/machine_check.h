// The machines KELVINOS.COM refuses, decided from what the processor reports.
// Kept apart from the start-up code so that the decision can be tested off DOS.
#pragma once

#include <cstdint>

namespace dos {

// The one-line message (ending in a line end) why the program cannot run with
// this machine status word, or nullptr when it can. Bit 0 (protection enable)
// is set in virtual-8086 mode, under a memory manager such as EMM386 or in a
// Windows DOS box, where flat real mode cannot be entered.
const char* machineRefusal(uint16_t machineStatusWord);

}  // namespace dos
