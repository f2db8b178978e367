/*
 * Queues the key's code through the emulator call for its kind, keeping the kinds apart.
 */
#include "frontends/common/pc_keys.h"

#include "platform/emulated/emulator.h"

namespace frontend {

void pushPcKey(PcKey key) {
    if (key.kind == PcKey::Kind::Character)
        emulator::pushKey(key.code);
    if (key.kind == PcKey::Kind::ScanCode)
        emulator::pushScanCode(key.code);
}

}  // namespace frontend
