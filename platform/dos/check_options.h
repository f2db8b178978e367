// The command tail of KELVINOS.COM. The show itself takes no command line; the
// platform reads these switches for tests:
//   /CHECK       record a digest of every present and palette load in CHECK.TXT,
//                and write the ROM font the show used to CHECK.FNT
//   /KEY:N:B     with /CHECK: put byte B into the keyboard queue before frame N's
//                key test (frames from 0); up to 32 of them
//   /CTRLC:N     with /CHECK: raise Ctrl-C (interrupt 23h) before frame N
//   /BREAK:N     with /CHECK: raise Ctrl-Break (interrupt 1Bh) before frame N
//   /TIME        keep the tick of every present and write how many ticks late
//                the show ended, and where it fell behind, to TIME.TXT
//   /?           a short help
#pragma once

#include <cstdint>

namespace dos {

inline constexpr int CHECK_KEY_CAPACITY = 32;
inline constexpr int32_t NO_FRAME = -1;

struct QueuedKey {
    int32_t frame;
    uint8_t byte;
};

struct CheckOptions {
    bool help = false;
    bool check = false;
    bool time = false;
    QueuedKey keys[CHECK_KEY_CAPACITY];
    int keyCount = 0;
    int32_t ctrlCFrame = NO_FRAME;
    int32_t ctrlBreakFrame = NO_FRAME;
};

// The help text for /?, in the show's language: lines of at most 79
// columns, since DOS wraps a full 80-column line and adds an empty one.
extern const char* const CHECK_USAGE;

// Reads the `length` bytes of `tail` (the PSP's command tail, without its
// length byte and closing CR). Returns true, or false with a one-line message
// in `message` (at most `capacity` bytes, terminated) naming what is wrong.
bool parseCommandTail(const char* tail, int length, CheckOptions& options, char* message,
                      int capacity);

}  // namespace dos
