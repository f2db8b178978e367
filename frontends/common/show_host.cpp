#include "frontends/common/show_host.h"

#include <atomic>
#include <cstdlib>

#include "driver/show_entry.h"
#include "frontends/common/stop_signals.h"

namespace frontend {

namespace {

std::atomic<void (*)()> frontEndAtExit{nullptr};

void stopTicks() {
    pc::stopTicks();
    pc::setTickListener(nullptr);
}

// The show ended the process from inside (a start-up failure): no tick thread
// may outlive it, and the front end undoes what it must.
void cleanUpAtExit() {
    stopTicks();
    if (void (*atExit)() = frontEndAtExit.exchange(nullptr))
        atExit();
}

}  // namespace

int playShow(pc::Monitor& monitor, pc::TickMode mode, const PlayOptions& options) {
    pc::attachMonitor(&monitor);
    if (options.stopSignals)
        installStopSignals();
    pc::setTickListener(options.tickListener);
    frontEndAtExit.store(options.atExit);
    static const bool cleanUpRegistered = std::atexit(cleanUpAtExit) == 0;
    (void)cleanUpRegistered;
    pc::startTicks(mode);
    if (options.ticksStarted)
        options.ticksStarted();

    const int status = kelvinos::main();

    stopTicks();
    frontEndAtExit.store(nullptr);
    pc::attachMonitor(nullptr);
    return exitStatusAfterShow(status);
}

}  // namespace frontend
