/*
 * Turns a caught signal into an exit status of 128 plus its number, kept here and passed on to the
 * emulator as a stop request. A guard object can block the same signals in one thread for as long
 * as it lives.
 */
#include "frontends/common/stop_signals.h"

#include <pthread.h>

#include <atomic>

#include "platform/emulated/emulator.h"

namespace frontend {

namespace {
std::atomic<int> signalStatus{0};

void onStopSignal(int signalNumber) {
    signalStatus.store(128 + signalNumber);
    emulator::requestStop(128 + signalNumber);
}
}  // namespace

void installStopSignals() {
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : STOP_SIGNALS)
        sigaction(signalNumber, &action, nullptr);
}

int stopSignalStatus() {
    return signalStatus.load();
}

int exitStatusAfterShow(int showStatus) {
    return emulator::stopRequested() ? emulator::stopExitStatus() : showStatus;
}

StopSignalsHeld::StopSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signalNumber : STOP_SIGNALS)
        sigaddset(&held, signalNumber);
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

StopSignalsHeld::~StopSignalsHeld() {
    // Puts back the whole earlier mask rather than unblocking the list, so that signals blocked
    // before, or by an outer guard, stay blocked.
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace frontend
