// The terminal's two modes. Text mode is the terminal as the user left it;
// graphics mode is the alternate screen with the cursor hidden, line wrap off
// and the keyboard raw (no echo, no line editing, no signal keys). Leaving
// graphics mode puts back exactly what entering it changed.
//
// One terminal per process: the settings live in statics, so that a fatal
// signal's handler can restore them.
#pragma once

#include <string>

namespace terminal {

// Remembers the settings of the terminal on `inputFd` and the screen on
// `outputFd`. False, with the reason in `error`, if they are not a terminal.
bool openTerminal(int inputFd, int outputFd, std::string& error);

// The terminal's size in cells; false if it cannot be told.
bool terminalSize(int& columns, int& rows);

// Nothing happens if the terminal is in that mode already.
void enterGraphicsMode();
void leaveGraphicsMode();
bool inGraphicsMode();

// Enters graphics mode again whatever the terminal shows now, as after the
// program was stopped and continued (the shell may have changed both).
void reapplyGraphicsMode();

// leaveGraphicsMode for signal handlers: only async-signal-safe calls.
void leaveGraphicsModeFromSignal();

}  // namespace terminal
