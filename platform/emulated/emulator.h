// The emulated PC's controls, for the host that runs it: what a
// monitor-and-keyboard must do to run the show, and the switches of the machine
// (ticks, keys, stop, font, reset). The show never includes this header: it
// sees the PC only through platform/pc.h, whose other implementation is the
// real PC of platform/dos/. The two names keep the two sides apart: pc:: is
// what the show calls, emulator:: what a front end does to the machine.
//
// A front end attaches itself, picks a tick source, then calls the show's
// entry. The PC calls the Monitor's methods on the show's thread, right after
// the state they report has changed, so a front end can read the state
// (vgaState()) inside them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace emulator {

// Frame memory lies in a ring of this many blocks. A write to it (a present,
// a partial copy, a mode switch's clear) first moves it on to the next block,
// a partial copy carrying the frame over, so that a frame a monitor was shown
// stays readable, unchanged, where it was for the next FRAME_BLOCKS - 1 writes:
// a monitor may hold it and read it later (the trace writes a few at a time).
inline constexpr int FRAME_BLOCKS = 4;
inline constexpr size_t FRAME_BLOCK_BYTES = 64000;

// The VGA as a monitor sees it. A copy holds its own ring, its frame memory
// at the same place in it.
struct VgaState {
    // The state before the BIOS has set it up: all zero, so that the machine's
    // VGA takes no room in the program's file and its ring's pages are only
    // touched once frame memory reaches them.
    struct PoweredOff {};

    VgaState() = default;
    constexpr explicit VgaState(PoweredOff) : mode(0), pixelMask(0) {}

    // Frame memory: what the screen shows in mode 13h, one of frameBlocks.
    std::span<uint8_t, FRAME_BLOCK_BYTES> frameMemory() {
        return frameBlocks[static_cast<size_t>(frameBlock)];
    }
    std::span<const uint8_t, FRAME_BLOCK_BYTES> frameMemory() const {
        return frameBlocks[static_cast<size_t>(frameBlock)];
    }

    uint8_t mode = 0x03;
    // Each block starts a cache line: a block copy into it then runs at full
    // speed wherever its source lies.
    alignas(64) std::array<std::array<uint8_t, FRAME_BLOCK_BYTES>, FRAME_BLOCKS> frameBlocks{};
    // The block that is frame memory now.
    int frameBlock = 0;
    // 256 entries of red, green and blue, each 0 to 63.
    std::array<uint8_t, 768> dac{};
    uint8_t pixelMask = 0xFF;
    // DAC write state machine: the next byte of `dac` that a data write sets,
    // 3 x the entry being written + its component 0..2.
    uint16_t writePosition = 0;
};

const VgaState& vgaState();

class Monitor {
  public:
    virtual ~Monitor() = default;
    // setVideoMode is about to switch: the old picture and colours are still there.
    virtual void modeSetting(uint8_t /*mode*/) {}
    // setVideoMode ran: the mode, frame memory and DAC are already changed.
    virtual void modeSet(uint8_t mode) = 0;
    // A byte went to an I/O port; for the DAC ports the colours are already changed.
    virtual void portWritten(uint16_t port, uint8_t value) = 0;
    // Whether the monitor takes a run of colour register loads in one call
    // (colourRegistersLoaded) rather than each of its 5 port writes an entry.
    // Asked at the start of every run.
    virtual bool takesColourRuns() const { return false; }
    // A run of pc::loadColourRegisters, once all of it is in the DAC: the
    // entries from `first` on, `count` of them, their colours in `colours`
    // as the show gave them. Only for a monitor that takes runs.
    virtual void colourRegistersLoaded(uint8_t /*first*/, const uint8_t* /*colours*/,
                                       int /*count*/) {}
    // The show copied a frame into frame memory.
    virtual void framePresented() = 0;
    // Frame memory is about to move on to `block`, one of the ring's blocks,
    // and write over the frame presented there FRAME_BLOCKS writes ago; nullptr:
    // every block, at a reset. A monitor still holding a frame there must be
    // done with it before it returns. Called after a stop too.
    virtual void frameBlockReused(const uint8_t* /*block*/) {}
    // The show took a key byte from the queue.
    virtual void keyRead(uint8_t /*key*/) {}
    // The show is waiting for an interrupt (pc::halt). In real time a front end
    // handles its events here and returns once an interrupt may have come,
    // sleeping otherwise (waitForInterrupt does both). In virtual time the tick
    // follows as soon as this returns: what is on the monitor now is what it
    // shows for the whole of the current tick.
    virtual void idle() = 0;
};

// The monitor that receives the PC's effects; nullptr detaches. Not owned.
void attachMonitor(Monitor* monitor);

// --- Time ---------------------------------------------------------------------

// The timer chip counts down from 65,536 at 1,193,182 Hz: a tick every
// PIT_DIVISOR / PIT_INPUT_HZ seconds, 18.2065 ticks a second.
inline constexpr uint32_t PIT_INPUT_HZ = 1193182;
inline constexpr uint32_t PIT_DIVISOR = 65536;
inline constexpr double PIT_HZ = static_cast<double>(PIT_INPUT_HZ) / PIT_DIVISOR;

// Real time: a thread calls the tick hook at absolute deadlines k / PIT_HZ
// after start, on a steady clock, so a long show never drifts.
// Virtual time: every halt() delivers one tick at once, on the show's thread.
enum class TickMode { RealTime, Virtual };
void startTicks(TickMode mode);
void stopTicks();

// The time of the k-th tick after the start, k * PIT_DIVISOR / PIT_INPUT_HZ
// seconds, in units of 1 / `perSecond` s: rounded down, or to the nearest
// (halves up). Exact for any k a show reaches: the whole seconds and the rest
// are scaled apart.
enum class TickRounding { Down, Nearest };
constexpr int64_t tickTime(uint64_t k, uint64_t perSecond, TickRounding rounding) {
    const uint64_t counts = k * PIT_DIVISOR;
    const uint64_t half = rounding == TickRounding::Nearest ? PIT_INPUT_HZ / 2 : 0;
    return static_cast<int64_t>(counts / PIT_INPUT_HZ * perSecond +
                                (counts % PIT_INPUT_HZ * perSecond + half) / PIT_INPUT_HZ);
}

// When the k-th tick is due after the start, in nanoseconds, exact but for the
// truncation of the last nanosecond.
constexpr int64_t tickTimeNanos(uint64_t k) {
    return tickTime(k, 1'000'000'000, TickRounding::Down);
}

// Pausing: the ticks stop and the show waits in its halt, its picture on the
// monitor. On resume every later deadline moves by the pause's length, so no
// tick is lost or doubled. In virtual time halt() keeps calling the monitor's
// idle() and delivers no tick while paused. A pause outlasts startTicks;
// resetMachine ends it. From any thread.
void pauseTicks();
void resumeTicks();
bool ticksPaused();

// Ticks delivered since startTicks.
uint64_t ticksDelivered();

// Sleeps until an interrupt (tick or key) comes after the caller's last look,
// or `timeoutMicros` passes. Returns true if one came. For Monitor::idle.
bool waitForInterrupt(int64_t timeoutMicros);

// Called on the tick thread after each tick's handler has run, so that a front
// end can wake its own event wait. Must be thread-safe; may be nullptr.
using TickListener = void (*)();
void setTickListener(TickListener listener);

// --- Keyboard -------------------------------------------------------------------

// Puts one byte into the keyboard queue (thread-safe; wakes halt()). The queue
// holds 32 bytes, the 16 two-byte entries of the BIOS's buffer; a key that
// does not fit is dropped whole.
void pushKey(uint8_t byte);
// A key without a character code: 0, then its scan code.
void pushScanCode(uint8_t scanCode);

// --- Stopping -------------------------------------------------------------------

// Asks the running show to stop at once (window closed, Ctrl-C, SIGTERM).
// Async-signal-safe. From then on the keyboard gives ESC and every wait is
// satisfied at once, so the show runs its own orderly end in a few
// microseconds: tick hook restored, blocks freed, text mode, closing banner.
// Monitors see no further presents. `exitStatus` is kept for the front end.
void requestStop(int exitStatus);
bool stopRequested();
int stopExitStatus();

// --- ROM font -------------------------------------------------------------------

// Copies ROM_FONT_BYTES bytes over the machine's ROM font, as if it had another
// PC's ROM. Call before the show starts: the show may keep what it made from the
// font it first saw.
void loadRomFont(const uint8_t* table);

// Puts the PC back as it was at power-on (tests run several shows in one
// process). Detaches nothing.
void resetMachine();

}  // namespace emulator
