// The one place that runs the show: every front end hands its monitor to
// playShow, which attaches it, starts the ticks, calls the show's entry and
// takes everything down again in one order.
#pragma once

#include <functional>

#include "platform/frontend.h"

namespace frontend {

struct PlayOptions {
    // Ctrl-C, SIGTERM and SIGHUP stop the show with 128 + the signal's number.
    bool stopSignals = true;
    // Called on the tick thread after each tick (real time), to wake the
    // monitor's own event wait. Must be thread-safe; may be null.
    pc::TickListener tickListener = nullptr;
    // Called once the ticks have started: tick k is due k ticks after it.
    std::function<void()> ticksStarted;
    // The show's start-up failures end the process from inside it. This runs
    // then, after the ticks have stopped, to undo what must not outlive the
    // process (a raw terminal); may be null.
    void (*atExit)() = nullptr;
};

// Plays the show once on `monitor` and returns the process's exit status: the
// show's own, or the stop signal's. The monitor is detached on return.
int playShow(pc::Monitor& monitor, pc::TickMode mode, const PlayOptions& options = {});

}  // namespace frontend
