/*
 * Turns recorded tick counts into a plain-text report: totals first, then the frames where
 * lateness reached a new high. Each line is built whole in a local buffer, then appended through
 * one shared cursor.
 */
#include "platform/dos/present_times.h"

namespace dos {

namespace {

struct Text {
    char* at;
    uint32_t used;
    uint32_t capacity;
    bool full;
};

void putDecimal(char* line, int& length, int32_t value) {
    char digits[11];
    int n = 0;
    // Widened before negating, since -2147483648 has no positive int32_t.
    auto rest = static_cast<uint32_t>(value < 0 ? -static_cast<int64_t>(value) : value);
    do {
        digits[n++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0)
        line[length++] = '-';
    while (n > 0)
        line[length++] = digits[--n];
}

void putWord(char* line, int& length, const char* word) {
    while (*word)
        line[length++] = *word++;
}

// One line of at most 40 bytes: `first` N, then `second` M unless it is null.
void putLine(Text& text, const char* first, int32_t n, const char* second, int32_t m) {
    char line[48];
    int length = 0;
    putWord(line, length, first);
    putDecimal(line, length, n);
    if (second) {
        putWord(line, length, second);
        putDecimal(line, length, m);
    }
    line[length++] = '\n';
    // Once a line is dropped, full also keeps out shorter later ones, so the text has no gaps.
    if (text.full || text.used + static_cast<uint32_t>(length) > text.capacity) {
        text.full = true;
        return;
    }
    for (int i = 0; i < length; ++i)
        text.at[text.used++] = line[i];
}

// How many ticks late present i came, had the first come on time.
int32_t lateness(const PresentTimes& times, int32_t i) {
    // Unsigned subtraction survives a counter wrap; ticks 100 then 107 at i = 5 give 2.
    return static_cast<int32_t>(times.ticks[i] - times.ticks[0]) - i;
}

}  // namespace

uint32_t formatPresentTimes(const PresentTimes& times, char* text, uint32_t capacity) {
    Text out = {text, 0, capacity, false};
    // count can pass capacity, but only kept entries may be read.
    const int32_t kept = times.count < times.capacity ? times.count : times.capacity;
    putLine(out, "presents ", times.count, nullptr, 0);
    putLine(out, "late ", kept > 0 ? lateness(times, kept - 1) : 0, nullptr, 0);
    int32_t worst = 0;
    for (int32_t i = 1; i < kept; ++i) {
        const int32_t late = lateness(times, i);
        // Latenesses 0, 1, 1, 0, 2 give lines for frames 1 and 4 only.
        if (late > worst) {
            worst = late;
            putLine(out, "frame ", i, " late ", late);
        }
    }
    return out.used;
}

}  // namespace dos
