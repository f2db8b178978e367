// platform/pc.h on a real PC: the video BIOS, frame memory at A0000h, the VGA's
// ports, the timer tick on vector 1Ch, the keyboard through DOS and the ROM
// BIOS font. Every service also tells the check mode what it did.
#include "platform/dos/pc_dos.h"

#include <cstring>

#include "platform/dos/check_mode.h"
#include "platform/dos/dos_calls.h"
#include "platform/dos/present_times.h"
#include "platform/pc.h"

extern "C" {
// In start.S.
void tickStub();
void callPreviousTickVector();
extern uint32_t previousTickVector;
extern pc::TickHandler tickTarget;
extern volatile uint32_t ticksCounted;  // by tickStub, one a tick
extern volatile uint8_t breakRequested;
}

namespace pc {

namespace {

constexpr uint8_t TICK_VECTOR = 0x1C;
constexpr uint32_t FRAME_MEMORY_LINEAR = 0xA0000;
constexpr uint8_t KEY_ESC = 27;
constexpr uint8_t KEY_CTRL_C = 3;

uint8_t fontTable[ROM_FONT_BYTES];
bool tickStubInstalled = false;
uint32_t ticksAtLastHalt = 0;
int32_t presents = 0;

}  // namespace

const uint8_t (&romFont)[ROM_FONT_BYTES] = fontTable;

void setVideoMode(uint8_t mode) {
    asm volatile("int $0x10"
                 :
                 : "a"(static_cast<uint16_t>(mode))
                 : "bx", "cx", "dx", "si", "di", "cc", "memory");
    dos::checkMode(mode);
}

void copyToFrameMemory(const uint8_t* source, int byteCount) {
    const int count = byteCount < 0                    ? 0
                      : byteCount > FRAME_MEMORY_BYTES ? FRAME_MEMORY_BYTES
                                                       : byteCount;
    uint8_t* const frameMemory = dos::linearPointer(FRAME_MEMORY_LINEAR);
    std::memcpy(frameMemory, source, static_cast<unsigned>(count));
    dos::timePresent(ticksCounted);
    if (dos::checkActive()) {
        dos::checkPresent(frameMemory, FRAME_MEMORY_BYTES);
        dos::checkBeforeFrame(++presents);
    }
}

void outPort(uint16_t port, uint8_t value) {
    asm volatile("outb %%al, %%dx" : : "a"(value), "d"(port));
    dos::checkPort(port, value);
}

void loadColourRegisters(uint8_t first, const uint8_t* colours, int count) {
    for (int i = 0; i < count; ++i) {
        outPort(PORT_DAC_PIXEL_MASK, 0xFF);
        outPort(PORT_DAC_WRITE_INDEX, static_cast<uint8_t>(first + i));
        outPort(PORT_DAC_DATA, colours[3 * i]);
        outPort(PORT_DAC_DATA, colours[3 * i + 1]);
        outPort(PORT_DAC_DATA, colours[3 * i + 2]);
    }
}

TickHandler getTickVector() {
    if (tickStubInstalled)
        return tickTarget;
    previousTickVector = dos::getVector(TICK_VECTOR);
    return &callPreviousTickVector;
}

void setTickVector(TickHandler handler) {
    if (handler == &callPreviousTickVector) {
        if (tickStubInstalled) {
            dos::setVector(TICK_VECTOR, previousTickVector);
            tickStubInstalled = false;
        }
        return;
    }
    tickTarget = handler;
    if (!tickStubInstalled) {
        if (previousTickVector == 0)
            previousTickVector = dos::getVector(TICK_VECTOR);
        dos::setVector(TICK_VECTOR, dos::vectorTo(reinterpret_cast<const void*>(&tickStub)));
        tickStubInstalled = true;
    }
}

uint32_t biosTickCount() {
    // One 32-bit read: the timer interrupt can come between two smaller ones
    // and carry into the high word.
    uint16_t segment = 0x0040;
    uint32_t count;
    asm volatile(
        "movw %[segment], %%fs\n\tmovl %%fs:0x6C, %[count]\n\t"
        "movw %%cs, %[segment]\n\tmovw %[segment], %%fs"
        : [count] "=&r"(count), [segment] "+r"(segment)
        :
        : "memory");
    return count;
}

void halt() {
    // A tick between the caller's test and HLT would leave it asleep until
    // the next one, a frame late. With interrupts off, a tick since the last
    // return ends the wait at once (the caller tests again); STI takes effect
    // only after the instruction that follows it, so no tick comes between it
    // and HLT.
    asm volatile("cli" ::: "memory");
    if (ticksCounted != ticksAtLastHalt) {
        ticksAtLastHalt = ticksCounted;
        asm volatile("sti" ::: "memory");
        return;
    }
    asm volatile("sti\n\thlt" ::: "memory");
    ticksAtLastHalt = ticksCounted;
}

bool keyWaiting() {
    if (breakRequested || dos::checkKeyWaiting())
        return true;
    dos::Registers r;
    r.ax = 0x0B00;
    dos::int21(r);
    // The status call is where DOS notices Ctrl-C; our handler then notes it.
    return breakRequested || (r.ax & 0xFF) != 0;
}

uint8_t readKey() {
    uint8_t key = 0;
    if (breakRequested) {
        key = KEY_ESC;
    } else if (dos::checkKeyWaiting()) {
        key = dos::checkReadKey();
    } else {
        dos::Registers r;
        r.ax = 0x0B00;
        dos::int21(r);
        if ((r.ax & 0xFF) != 0) {
            r.ax = 0x0700;
            dos::int21(r);
            key = static_cast<uint8_t>(r.ax);
        }
    }
    // Function 07h hands Ctrl-C over as a byte where DOS did not catch it
    // first (DOSBox never does): it is the same break.
    if (key == KEY_CTRL_C)
        breakRequested = 1;
    if (breakRequested)
        key = KEY_ESC;
    dos::checkKey(key);
    return key;
}

}  // namespace pc

namespace dos {

void loadMachineFont() {
    copyFromSegment(0xF000, 0xFA6E, pc::fontTable, pc::ROM_FONT_BYTES);
}

const uint8_t* machineFont() {
    return pc::fontTable;
}

void restoreTickVector() {
    if (pc::tickStubInstalled)
        pc::setTickVector(&callPreviousTickVector);
}

}  // namespace dos
