// Writing a whole file through DOS, for the check mode's records and font.
#include <cstring>

#include "platform/dos/dos_calls.h"
#include "platform/dos/libc_internal.h"

namespace dos {

bool writeWholeFile(const char* name, const uint8_t* bytes, uint32_t count) {
    static char lowName[128];
    static uint8_t chunk[512];  // DOS writes from the first 64 KB
    const size_t nameLength = std::strlen(name);
    if (nameLength >= sizeof lowName)
        return false;
    std::memcpy(lowName, name, nameLength + 1);
    Registers r;
    r.ax = 0x3C00;  // create, normal attributes
    r.dx = lowOffset(lowName);
    int21(r);
    if (r.carry)
        return false;
    const uint16_t handle = r.ax;
    bool ok = true;
    for (uint32_t done = 0; ok && done < count;) {
        const uint16_t n =
            static_cast<uint16_t>(count - done < sizeof chunk ? count - done : sizeof chunk);
        std::memcpy(chunk, bytes + done, n);
        r = Registers{};
        r.ax = 0x4000;
        r.bx = handle;
        r.cx = n;
        r.dx = lowOffset(chunk);
        int21(r);
        ok = !r.carry && r.ax == n;
        done += n;
    }
    r = Registers{};
    r.ax = 0x3E00;
    r.bx = handle;
    int21(r);
    return ok && !r.carry;
}

}  // namespace dos
