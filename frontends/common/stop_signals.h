// The signals that end the show cleanly, through emulator::requestStop: Ctrl-C,
// Ctrl-\, SIGTERM, SIGHUP, and SIGUSR1, SIGUSR2 and SIGALRM, whose default
// would end the process with outputs half made.
#pragma once

#include <csignal>

namespace frontend {

inline constexpr int STOP_SIGNALS[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM};

// Installs handlers that ask the running show to stop with status 128 + signal.
void installStopSignals();

// 128 + the number of the stop signal that came, or 0 if none did.
int stopSignalStatus();

// The status the front end should exit with after the show's main returned
// `showStatus`: the signal's, if a stop was asked for.
int exitStatusAfterShow(int showStatus);

// Holds the stop signals back in this thread while it lives: one that comes
// meanwhile is taken when it goes, so that what it guards is done whole.
class StopSignalsHeld {
  public:
    StopSignalsHeld();
    ~StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

  private:
    sigset_t previous_;
};

}  // namespace frontend
