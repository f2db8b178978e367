// The /TIME switch on the DOS program: the times are kept in the heap and
// written once the show has ended, so that timing costs a store a present.
#include <cstdlib>

#include "platform/dos/libc_internal.h"
#include "platform/dos/present_times.h"

namespace dos {

namespace {

// The summary and one line per frame at which the show fell further behind.
constexpr uint32_t TEXT_BYTES = 24 * 1024;

PresentTimes times = {nullptr, 0, 0};

}  // namespace

bool timeStart() {
    times.ticks = static_cast<uint32_t*>(std::malloc(PRESENT_TIMES_CAPACITY * sizeof(uint32_t)));
    times.capacity = PRESENT_TIMES_CAPACITY;
    times.count = 0;
    return times.ticks != nullptr;
}

void timePresent(uint32_t ticks) {
    if (!times.ticks)
        return;
    if (times.count < times.capacity)
        times.ticks[times.count] = ticks;
    ++times.count;
}

void timeFinish() {
    if (!times.ticks)
        return;
    // The show's blocks are free by now, so the text finds room.
    char* text = static_cast<char*>(std::malloc(TEXT_BYTES));
    const uint32_t length = text ? formatPresentTimes(times, text, TEXT_BYTES) : 0;
    if (!text || !writeWholeFile("TIME.TXT", reinterpret_cast<const uint8_t*>(text), length))
        writeConsoleText("Nao foi possivel gravar TIME.TXT.\n");
    std::free(text);
    std::free(times.ticks);
    times.ticks = nullptr;
}

}  // namespace dos
