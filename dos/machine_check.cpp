/*
 * Tests bit 0 of the machine status word and returns a refusal text, or null when it is clear.
 */
#include "dos/machine_check.h"

namespace dos {

const char* machineRefusal(uint16_t machineStatusWord) {
    if (machineStatusWord & 1) {
        return "Kelvinos 2 nao roda em modo virtual 8086 (EMM386, Windows): "
               "use o DOS sem gerenciador de memoria.\n";
    }
    return nullptr;
}

}  // namespace dos
