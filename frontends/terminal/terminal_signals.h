// The signals the terminal front end handles itself (the stop signals are
// frontend::installStopSignals'). Every other signal that would end the
// process puts the terminal back in text mode first, then goes on to what
// would have handled it before (mostly the default: the process ends by it). Resizes and job
// control are only noted here, and acted on by the front end's event loop, which a byte on `wakeFd`
// wakes.
#pragma once

namespace terminal {

void installTerminalSignals(int wakeFd);
void removeTerminalSignals();

// Each tells whether that signal came since the last call.
bool takeResized();       // SIGWINCH
bool takeSuspendAsked();  // SIGTSTP
bool takeContinued();     // SIGCONT

// Stops the program and the rest of its job (its process group) as the
// suspend key does, in text mode; returns once it is continued.
void suspendProgram();

}  // namespace terminal
