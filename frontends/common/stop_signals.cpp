#include "frontends/common/stop_signals.h"

#include <atomic>
#include <csignal>

#include "platform/emulated/emulator.h"

namespace frontend {

namespace {
std::atomic<int> signalStatus{0};

void onStopSignal(int signalNumber) {
    signalStatus.store(128 + signalNumber);
    pc::requestStop(128 + signalNumber);
}
}  // namespace

void installStopSignals() {
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signalNumber, &action, nullptr);
}

int stopSignalStatus() {
    return signalStatus.load();
}

int exitStatusAfterShow(int showStatus) {
    return pc::stopRequested() ? pc::stopExitStatus() : showStatus;
}

}  // namespace frontend
