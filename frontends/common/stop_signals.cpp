#include "frontends/common/stop_signals.h"

#include <csignal>

#include "platform/frontend.h"

namespace frontend {

namespace {
void onStopSignal(int signalNumber) {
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

int exitStatusAfterShow(int showStatus) {
    return pc::stopRequested() ? pc::stopExitStatus() : showStatus;
}

}  // namespace frontend
