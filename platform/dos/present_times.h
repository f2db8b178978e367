// The timing mode of KELVINOS.COM (/TIME): the tick count at every present,
// kept in memory while the show runs and written to TIME.TXT at the end, so
// a test can see how many ticks late the show ends on a given machine.
#pragma once

#include <cstdint>

namespace dos {

// Enough for the whole show (2,430 presents) and a margin; later presents
// are counted but not kept.
inline constexpr int32_t PRESENT_TIMES_CAPACITY = 4096;

// The ticks at each present, in a block the caller owns.
struct PresentTimes {
    uint32_t* ticks;
    int32_t capacity;
    int32_t count;
};

// What TIME.TXT holds: "presents N", "late L" (how many ticks more than one a
// present the show took from its first present to its last), then a line
// "frame F late L" for each present at which the lateness grew. Writes at
// most `capacity` bytes and returns how many; the text ends at the last line
// that fits whole.
uint32_t formatPresentTimes(const PresentTimes& times, char* text, uint32_t capacity);

// The timing mode itself, for the DOS program: false if there is no memory.
bool timeStart();
// Called at every present with the tick count of the tick stub.
void timePresent(uint32_t ticks);
// Writes TIME.TXT if timing is on.
void timeFinish();

}  // namespace dos
