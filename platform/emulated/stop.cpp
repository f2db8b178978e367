// Stopping the show from outside (window closed, signals), and the power-on reset.
#include <atomic>

#include "platform/emulated/machine.h"

namespace emulator {

namespace {
std::atomic<bool> stopping{false};
std::atomic<int> stopStatus{0};
}  // namespace

void requestStop(int exitStatus) {
    if (!stopping.load())
        stopStatus.store(exitStatus);
    stopping.store(true);
}

bool stopRequested() {
    return stopping.load();
}
int stopExitStatus() {
    return stopStatus.load();
}

void machine::resetStop() {
    stopping.store(false);
    stopStatus.store(0);
}

void resetMachine() {
    machine::resetTimer();
    machine::resetKeyboard();
    machine::resetStop();
    machine::resetVga();
}

}  // namespace emulator
