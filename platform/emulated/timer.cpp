// The PC timer: the user tick hook, the BIOS tick counter, the tick source
// (a thread on absolute deadlines, or virtual ticks inside halt), and the
// sleep-until-interrupt that halt() is built on.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/emulated/machine.h"
#include "platform/pc.h"

namespace emulator {

using pc::TickHandler;

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<uint32_t> biosTicks{0};

void biosTickHandler() {
    biosTicks.fetch_add(1, std::memory_order_relaxed);
}

std::atomic<TickHandler> tickVector{&biosTickHandler};
std::atomic<TickListener> tickListener{nullptr};
std::atomic<uint64_t> delivered{0};

// Interrupt serial: raised by every tick and key; halt() sleeps until it moves.
std::mutex wakeMutex;
std::condition_variable wakeSignal;
std::atomic<uint64_t> interruptSerial{0};
uint64_t serialSeenByWaiter = 0;

std::atomic<TickMode> tickMode{TickMode::Virtual};
std::thread tickThread;
// Guard the tick thread's state; the thread waits on tickThreadWake.
std::mutex tickThreadMutex;
std::condition_variable tickThreadWake;
bool tickThreadStopping = false;
std::atomic<bool> paused{false};
Clock::time_point ticksStart;  // tick k is due k ticks after it
Clock::time_point pausedAt;

Clock::duration tickDeadline(uint64_t k) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(tickTimeNanos(k)));
}

void deliverTick() {
    TickHandler handler = tickVector.load();
    if (handler)
        handler();
    delivered.fetch_add(1);
    machine::raiseInterrupt();
    if (TickListener listener = tickListener.load())
        listener();
}

void runTickThread() {
    std::unique_lock lock(tickThreadMutex);
    for (uint64_t k = 1;;) {
        if (tickThreadStopping)
            return;
        if (paused.load()) {
            tickThreadWake.wait(lock, [] { return tickThreadStopping || !paused.load(); });
            continue;  // resumed: the start has moved, so the deadline has too
        }
        // Woken early by a pause or a stop: look again.
        if (tickThreadWake.wait_until(lock, ticksStart + tickDeadline(k),
                                      [] { return tickThreadStopping || paused.load(); }))
            continue;
        lock.unlock();
        deliverTick();
        lock.lock();
        ++k;
    }
}

}  // namespace

uint64_t ticksDelivered() {
    return delivered.load();
}
void setTickListener(TickListener listener) {
    tickListener.store(listener);
}

void machine::raiseInterrupt() {
    {
        std::lock_guard lock(wakeMutex);
        interruptSerial.fetch_add(1);
    }
    wakeSignal.notify_all();
}

void startTicks(TickMode mode) {
    stopTicks();
    tickMode = mode;
    delivered.store(0);
    if (mode == TickMode::RealTime) {
        {
            std::lock_guard lock(tickThreadMutex);
            tickThreadStopping = false;
            ticksStart = Clock::now();
            pausedAt = ticksStart;
        }
        tickThread = std::thread(runTickThread);
    }
}

void pauseTicks() {
    std::lock_guard lock(tickThreadMutex);
    if (paused.exchange(true))
        return;
    pausedAt = Clock::now();
    tickThreadWake.notify_all();
}

void resumeTicks() {
    {
        std::lock_guard lock(tickThreadMutex);
        if (!paused.exchange(false))
            return;
        ticksStart += Clock::now() - pausedAt;
        tickThreadWake.notify_all();
    }
    machine::raiseInterrupt();  // a wait in halt() looks at the clock again
}

bool ticksPaused() {
    return paused.load();
}

void stopTicks() {
    if (tickThread.joinable()) {
        {
            std::lock_guard lock(tickThreadMutex);
            tickThreadStopping = true;
        }
        tickThreadWake.notify_all();
        tickThread.join();
    }
}

bool waitForInterrupt(int64_t timeoutMicros) {
    std::unique_lock lock(wakeMutex);
    const bool came = wakeSignal.wait_for(lock, std::chrono::microseconds(timeoutMicros), [] {
        return interruptSerial.load() != serialSeenByWaiter || stopRequested();
    });
    serialSeenByWaiter = interruptSerial.load();
    return came;
}

void machine::resetTimer() {
    stopTicks();
    tickVector.store(&biosTickHandler);
    biosTicks.store(0);
    delivered.store(0);
    tickMode = TickMode::Virtual;
    paused.store(false);
}

}  // namespace emulator

// The tick hook, the BIOS count and HLT, on that timer.
namespace pc {

using namespace emulator;

TickHandler getTickVector() {
    return tickVector.load();
}
void setTickVector(TickHandler handler) {
    tickVector.store(handler);
}
uint32_t biosTickCount() {
    return biosTicks.load(std::memory_order_relaxed);
}

void halt() {
    if (!stopRequested()) {
        if (Monitor* monitor = machine::monitor()) {
            monitor->idle();
        } else if (tickMode == TickMode::RealTime || paused.load()) {
            waitForInterrupt(60'000);
        }
    }
    // Virtual time, unless paused, or a stop in progress: the next tick is now.
    // The monitor may have switched to real time inside idle(); then the tick
    // thread brings it.
    if (stopRequested() || (tickMode == TickMode::Virtual && !paused.load()))
        deliverTick();
}

}  // namespace pc
