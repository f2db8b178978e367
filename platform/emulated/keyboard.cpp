// The keyboard queue behind DOS functions 0Bh and 07h.
#include <mutex>

#include "platform/emulated/machine.h"
#include "platform/pc.h"

namespace emulator {

namespace {

constexpr int QUEUE_BYTES = 32;

std::mutex queueMutex;
uint8_t queue[QUEUE_BYTES];
int head = 0;  // next byte to read
int count = 0;

void enqueue(const uint8_t* bytes, int n) {
    {
        std::lock_guard lock(queueMutex);
        if (count + n > QUEUE_BYTES)
            return;  // a full buffer drops the key, as the BIOS beeps
        for (int i = 0; i < n; ++i)
            queue[(head + count + i) % QUEUE_BYTES] = bytes[i];
        count += n;
    }
    machine::raiseInterrupt();
}

}  // namespace

void pushKey(uint8_t byte) {
    enqueue(&byte, 1);
}

void pushScanCode(uint8_t scanCode) {
    const uint8_t bytes[2] = {0, scanCode};
    enqueue(bytes, 2);
}

void machine::resetKeyboard() {
    std::lock_guard lock(queueMutex);
    head = 0;
    count = 0;
}

}  // namespace emulator

// DOS functions 0Bh and 07h, on that queue.
namespace pc {

using namespace emulator;

bool keyWaiting() {
    if (stopRequested())
        return true;
    std::lock_guard lock(queueMutex);
    return count > 0;
}

uint8_t readKey() {
    uint8_t byte = 0;
    if (stopRequested()) {
        byte = 27;  // a stop ends the show the way ESC does, without waiting
    } else {
        std::lock_guard lock(queueMutex);
        if (count == 0)
            return 0;
        byte = queue[head];
        head = (head + 1) % QUEUE_BYTES;
        --count;
    }
    if (Monitor* monitor = machine::monitor())
        monitor->keyRead(byte);
    return byte;
}

}  // namespace pc
