#include "frontends/common/pc_keys.h"

#include "platform/emulated/emulator.h"

namespace frontend {

void pushPcKey(PcKey key) {
    if (key.kind == PcKey::Kind::Character)
        pc::pushKey(key.code);
    if (key.kind == PcKey::Kind::ScanCode)
        pc::pushScanCode(key.code);
}

}  // namespace frontend
