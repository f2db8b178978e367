// Ctrl-C, SIGTERM and SIGHUP end the show cleanly, through pc::requestStop.
#pragma once

namespace frontend {

// Installs handlers that ask the running show to stop with status 128 + signal.
void installStopSignals();

// 128 + the number of the stop signal that came, or 0 if none did.
int stopSignalStatus();

// The status the front end should exit with after the show's main returned
// `showStatus`: the signal's, if a stop was asked for.
int exitStatusAfterShow(int showStatus);

}  // namespace frontend
