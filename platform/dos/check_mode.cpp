/*
 * Logs the show's mode, port, present, key and vector events to one block of memory and plays back
 * the keys and breaks set in the options. Until checkStart succeeds, the recording calls do
 * nothing. checkBeforeFrame queues the keys due at a frame, which checkKeyWaiting and checkReadKey
 * then hand out; checkFinish ends the recording and writes the log and the font.
 */
#include "platform/dos/check_mode.h"

#include <cstdlib>

#include "platform/dos/digest_log.h"
#include "platform/dos/dos_calls.h"
#include "platform/dos/libc_internal.h"
#include "platform/pc.h"

namespace dos {

namespace {

// The whole show makes about 4,900 lines of at most 19 bytes.
constexpr uint32_t LOG_BYTES = 160 * 1024;

bool active = false;
CheckOptions options;
DigestLog log;
// A ring: keyHead is the oldest byte and keyHead + keyCount, modulo the capacity, the next free
// place.
uint8_t keyQueue[CHECK_KEY_CAPACITY];
int keyHead = 0;
int keyCount = 0;

}  // namespace

bool checkStart(const CheckOptions& wanted) {
    char* text = static_cast<char*>(std::malloc(LOG_BYTES));
    if (!text)
        return false;
    options = wanted;
    logStart(log, text, LOG_BYTES);
    active = true;
    return true;
}

bool checkActive() {
    return active;
}

void checkBeforeFrame(int32_t frame) {
    if (!active)
        return;
    for (int i = 0; i < options.keyCount; ++i) {
        // Keys for one frame keep their order in the options; one that finds the queue full is
        // dropped.
        if (options.keys[i].frame == frame && keyCount < CHECK_KEY_CAPACITY)
            keyQueue[(keyHead + keyCount++) % CHECK_KEY_CAPACITY] = options.keys[i].byte;
    }
    // As DOS and the BIOS raise them when the keys are pressed.
    if (options.ctrlCFrame == frame)
        asm volatile("int $0x23" ::: "memory");
    if (options.ctrlBreakFrame == frame)
        asm volatile("int $0x1B" ::: "memory");
}

bool checkKeyWaiting() {
    return active && keyCount > 0;
}

// Needs a true checkKeyWaiting first, as keyCount is not tested here.
uint8_t checkReadKey() {
    const uint8_t key = keyQueue[keyHead];
    keyHead = (keyHead + 1) % CHECK_KEY_CAPACITY;
    --keyCount;
    return key;
}

void checkMode(uint8_t mode) {
    if (active)
        logMode(log, mode);
}

void checkPort(uint16_t port, uint8_t value) {
    if (active)
        logPort(log, port, value);
}

void checkPresent(const uint8_t* frameMemory, uint32_t bytes) {
    if (active)
        logPresent(log, frameMemory, bytes);
}

void checkKey(uint8_t key) {
    if (active)
        logKey(log, key);
}

void checkVector(uint8_t vector, uint32_t atStart, uint32_t atEnd) {
    if (active)
        logVector(log, vector, atStart, atEnd);
}

void checkFinish(const uint8_t* font) {
    if (!active)
        return;
    // Cleared first, so that a second call returns at once.
    active = false;
    logFinish(log);
    // A cut-off record would look like a different show: say so instead.
    static const char OVERFLOW_LINE[] = "X log full\n";
    // The line is 11 bytes without its terminator: a log filled to 163,840 bytes is cut back to
    // 163,829.
    if (log.overflowed && log.length + sizeof OVERFLOW_LINE - 1 > log.capacity)
        log.length = log.capacity - (sizeof OVERFLOW_LINE - 1);
    if (log.overflowed) {
        for (const char* c = OVERFLOW_LINE; *c; ++c)
            log.text[log.length++] = *c;
    }
    bool ok = writeWholeFile("CHECK.TXT", reinterpret_cast<const uint8_t*>(log.text), log.length);
    // The call stands before `&& ok` so that the font is written even if the first file failed.
    ok = writeWholeFile("CHECK.FNT", font, pc::ROM_FONT_BYTES) && ok;
    if (!ok) {
        // Records that could not be kept are a failed run, whatever the show ended with.
        writeConsoleText("Nao foi possivel gravar CHECK.TXT e CHECK.FNT.\n");
        flushConsole();
        terminate(1);
    }
}

}  // namespace dos
