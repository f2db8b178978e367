// Another PC's ROM font in place of this project's.
#include <cstring>

#include "platform/emulated/emulator.h"
#include "platform/emulated/machine.h"

namespace emulator {

void loadRomFont(const uint8_t* table) {
    std::memcpy(machine::romFontTable, table, pc::ROM_FONT_BYTES);
}

}  // namespace emulator
