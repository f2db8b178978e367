// The PC timer: the user tick hook, the BIOS tick counter, the tick source
// (a thread on absolute deadlines, or virtual ticks inside halt), and the
// sleep-until-interrupt that halt() is built on.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/machine.h"
#include "platform/pc.h"

namespace pc {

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

TickMode tickMode = TickMode::Virtual;
std::thread tickThread;
std::mutex tickThreadMutex;
std::condition_variable tickThreadStop;
bool tickThreadStopping = false;

Clock::duration tickTime(uint64_t k) {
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
    const Clock::time_point start = Clock::now();
    std::unique_lock lock(tickThreadMutex);
    for (uint64_t k = 1;; ++k) {
        if (tickThreadStop.wait_until(lock, start + tickTime(k), [] { return tickThreadStopping; }))
            return;
        lock.unlock();
        deliverTick();
        lock.lock();
    }
}

}  // namespace

int64_t tickTimeNanos(uint64_t k) {
    const uint64_t counts = k * PIT_DIVISOR;
    const uint64_t seconds = counts / PIT_INPUT_HZ;
    const uint64_t remainder = counts % PIT_INPUT_HZ;
    return static_cast<int64_t>(seconds * 1'000'000'000u +
                                remainder * 1'000'000'000u / PIT_INPUT_HZ);
}

TickHandler getTickVector() {
    return tickVector.load();
}
void setTickVector(TickHandler handler) {
    tickVector.store(handler);
}
uint32_t biosTickCount() {
    return biosTicks.load(std::memory_order_relaxed);
}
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
        // The show may end the process with exit() at start-up; the thread must not outlive main.
        static const bool stopAtExit = std::atexit(stopTicks) == 0;
        (void)stopAtExit;
        tickThreadStopping = false;
        tickThread = std::thread(runTickThread);
    }
}

void stopTicks() {
    if (tickThread.joinable()) {
        {
            std::lock_guard lock(tickThreadMutex);
            tickThreadStopping = true;
        }
        tickThreadStop.notify_all();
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

void halt() {
    Monitor* monitor = machine::monitor();
    if (tickMode == TickMode::Virtual || stopRequested()) {
        // Virtual time, or a stop in progress: the next tick is now.
        if (monitor && !stopRequested())
            monitor->idle();
        deliverTick();
        return;
    }
    if (monitor) {
        monitor->idle();
    } else {
        waitForInterrupt(60'000);
    }
}

void machine::resetTimer() {
    stopTicks();
    tickVector.store(&biosTickHandler);
    biosTicks.store(0);
    delivered.store(0);
    tickMode = TickMode::Virtual;
}

}  // namespace pc
