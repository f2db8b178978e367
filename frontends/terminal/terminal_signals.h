// The signals the terminal front end handles itself (the stop signals are
// frontend::installStopSignals'). A fatal signal puts the terminal back in
// text mode, then goes on to what would have handled it before. Resizes and job control
// are only noted here, and acted on by the front end's event loop, which a
// byte on `wakeFd` wakes.
#pragma once

namespace terminal {

void installTerminalSignals(int wakeFd);
void removeTerminalSignals();

// Each tells whether that signal came since the last call.
bool takeResized();       // SIGWINCH
bool takeSuspendAsked();  // SIGTSTP
bool takeContinued();     // SIGCONT

// Stops the program as the suspend key does, in text mode; returns once it is continued.
void suspendProgram();

}  // namespace terminal
