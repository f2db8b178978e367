#include "platform/dos/machine_check.h"

namespace dos {

const char* machineRefusal(uint16_t machineStatusWord) {
    if (machineStatusWord & 1) {
        // Short enough for one row of an 80-column screen.
        return "Kelvinos 2 nao roda em modo virtual 8086 (EMM386, Windows): use o DOS puro.\n";
    }
    return nullptr;
}

}  // namespace dos
