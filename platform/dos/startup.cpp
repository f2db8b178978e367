// The DOS program's start: after start.S has found a 386, this refuses
// virtual-8086 mode, enters flat real mode, takes over the break vectors,
// reads the command tail, copies the ROM font, sets up the heap and runs the
// show. Every way out puts the vectors back.
#include <cstdlib>

#include "driver/show_entry.h"
#include "platform/dos/check_mode.h"
#include "platform/dos/check_options.h"
#include "platform/dos/dos_calls.h"
#include "platform/dos/heap.h"
#include "platform/dos/libc_internal.h"
#include "platform/dos/machine_check.h"
#include "platform/dos/pc_dos.h"
#include "platform/dos/present_times.h"

extern "C" {
// In start.S and the linker script.
void enterFlatRealMode();
void breakStub();
extern void (*__init_array_start[])();
extern void (*__init_array_end[])();
[[noreturn]] void dosStart();
}

namespace {

constexpr uint8_t CTRL_BREAK_VECTOR = 0x1B;
constexpr uint8_t CTRL_C_VECTOR = 0x23;
constexpr uint8_t TICK_VECTOR = 0x1C;
constexpr uint32_t HEAP_START = 0x10000;  // above the segment's code, data and stack
constexpr uint16_t PSP_MEMORY_TOP = 0x02;
constexpr uint16_t PSP_COMMAND_TAIL = 0x80;

uint32_t previousCtrlBreak = 0;
uint32_t previousCtrlC = 0;
uint32_t tickVectorAtStart = 0;

void restoreVectors() {
    dos::restoreTickVector();
    dos::setVector(CTRL_BREAK_VECTOR, previousCtrlBreak);
    dos::setVector(CTRL_C_VECTOR, previousCtrlC);
}

void beforeExit() {
    restoreVectors();
    dos::checkVector(TICK_VECTOR, tickVectorAtStart, dos::getVector(TICK_VECTOR));
    dos::checkVector(CTRL_BREAK_VECTOR, previousCtrlBreak, dos::getVector(CTRL_BREAK_VECTOR));
    dos::checkVector(CTRL_C_VECTOR, previousCtrlC, dos::getVector(CTRL_C_VECTOR));
    dos::checkFinish(dos::machineFont());
    dos::timeFinish();
}

// A PSP field: the PSP is the first 256 bytes of the program's segment.
template <typename T>
T pspField(uint16_t offset) {
    return *reinterpret_cast<const volatile T*>(static_cast<uintptr_t>(offset));
}

void startHeap() {
    const uint32_t base = static_cast<uint32_t>(dos::codeSegment()) << 4;
    const uint32_t top = static_cast<uint32_t>(pspField<uint16_t>(PSP_MEMORY_TOP)) << 4;
    const uint32_t end = top > base ? top - base : 0;
    // Too little memory leaves the heap empty; malloc then fails and the show says so.
    dos::heapInit(reinterpret_cast<uint8_t*>(HEAP_START), end > HEAP_START ? end - HEAP_START : 0);
}

}  // namespace

void dosStart() {
    uint16_t machineStatusWord;
    asm("smsw %0" : "=r"(machineStatusWord));
    if (const char* refusal = dos::machineRefusal(machineStatusWord)) {
        dos::writeConsoleText(refusal);
        dos::terminate(1);
    }
    enterFlatRealMode();
    for (void (**constructor)() = __init_array_start; constructor < __init_array_end; ++constructor)
        (*constructor)();

    tickVectorAtStart = dos::getVector(TICK_VECTOR);
    previousCtrlBreak = dos::getVector(CTRL_BREAK_VECTOR);
    previousCtrlC = dos::getVector(CTRL_C_VECTOR);
    dos::setVector(CTRL_BREAK_VECTOR, dos::vectorTo(reinterpret_cast<const void*>(&breakStub)));
    dos::setVector(CTRL_C_VECTOR, dos::vectorTo(reinterpret_cast<const void*>(&breakStub)));
    dos::beforeExit = &beforeExit;

    dos::CheckOptions options;
    char message[128];
    const uint8_t tailLength = pspField<uint8_t>(PSP_COMMAND_TAIL);
    const char* tail = reinterpret_cast<const char*>(static_cast<uintptr_t>(PSP_COMMAND_TAIL + 1));
    if (!dos::parseCommandTail(tail, tailLength > 126 ? 126 : tailLength, options, message,
                               sizeof message)) {
        dos::writeConsoleText(message);
        std::exit(1);
    }
    if (options.help) {
        dos::writeConsoleText(dos::CHECK_USAGE);
        std::exit(0);
    }

    dos::loadMachineFont();
    startHeap();
    if (options.check && !dos::checkStart(options)) {
        dos::writeConsoleText("Falta memoria.\n");
        std::exit(1);
    }
    if (options.time && !dos::timeStart()) {
        dos::writeConsoleText("Falta memoria.\n");
        std::exit(1);
    }
    dos::checkBeforeFrame(0);
    std::exit(kelvinos::main());
}
