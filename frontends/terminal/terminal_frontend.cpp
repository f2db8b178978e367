/*
 * Checks that the terminal can show the picture, then runs the show on a TerminalMonitor and puts
 * the terminal back. The refusals come before enterPictures and before any change of the
 * terminal's modes, so their messages appear on the ordinary screen. One pipe wakes the monitor:
 * the signal handling and the tick listener both get its write end, and the monitor its read end.
 */
#include "frontends/terminal/terminal_frontend.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontends/common/exit_path.h"
#include "frontends/common/show_host.h"
#include "frontends/terminal/terminal_modes.h"
#include "frontends/terminal/terminal_monitor.h"
#include "frontends/terminal/terminal_signals.h"
#include "platform/emulated/emulator.h"

namespace terminal {

namespace {

// The pipe's write end while run() is playing, -1 otherwise. It is global because the tick
// listener is a plain function without arguments, and atomic because another thread reads it.
std::atomic<int> tickWakeFd{-1};

// On the tick thread: wakes the monitor's wait.
void wakeOnTick() {
    const int fd = tickWakeFd.load();
    if (fd < 0)
        return;
    const char byte = 0;
    // A failed write may be ignored: the pipe does not block, and when it is full the bytes in it
    // already make the read end ready.
    [[maybe_unused]] const ssize_t ignored = write(fd, &byte, 1);
}

}  // namespace

int run(const Options& options, const frontend::ProgramEntry& entry,
        frontend::SubtitleChoice* lastSubtitles) {
    std::string error;
    const auto cannotPlay = [&](const std::string& message) {
        return entry.fail(message, frontend::EXIT_CANNOT_PLAY);
    };
    if (!openTerminal(STDIN_FILENO, STDOUT_FILENO, error))
        return cannotPlay(error);
    const char* term = std::getenv("TERM");
    if (term && std::strcmp(term, "dumb") == 0) {
        return cannotPlay(
            "playing in the terminal needs one that understands escape codes (TERM is dumb)");
    }
    int columns = 0;
    int rows = 0;
    // A size that cannot be read is no reason to refuse; the show then goes on without this check.
    if (terminalSize(columns, rows) && (columns < MIN_COLUMNS || rows < MIN_ROWS)) {
        return cannotPlay("the terminal is " + std::to_string(columns) + " x " +
                          std::to_string(rows) + "; the show needs at least " +
                          std::to_string(MIN_COLUMNS) + " x " + std::to_string(MIN_ROWS) +
                          " (columns x rows)");
    }
    // A status returned here ends the run before the pipe and the monitor exist, so there is
    // nothing to undo.
    if (const auto status = entry.enterPictures())
        return *status;

    int wake[2];
    if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0)
        return cannotPlay(std::string("pipe: ") + std::strerror(errno));

    TerminalMonitor monitor(options.colours256 ? ColourDepth::Palette256 : ColourDepth::TrueColour,
                            STDIN_FILENO, STDOUT_FILENO, wake[0], options.subtitles, options.osd);
    installTerminalSignals(wake[1]);
    tickWakeFd.store(wake[1]);
    frontend::PlayOptions play = entry.playOptions();
    play.tickListener = wakeOnTick;
    // The show's start-up failures end the process from inside it: never leave
    // the terminal raw.
    frontend::onExit(frontend::ExitStep::RestoreTerminal, leaveGraphicsMode);
    const int status = frontend::playShow(monitor, emulator::TickMode::RealTime, play);
    // The exit step is taken back once playShow has returned, as the lines below restore the
    // terminal themselves.
    frontend::onExit(frontend::ExitStep::RestoreTerminal, nullptr);
    if (lastSubtitles)
        *lastSubtitles = monitor.subtitles();

    leaveGraphicsMode();  // the show gave text mode back already, unless it ended some other way
    removeTerminalSignals();
    // Cleared before the descriptors are closed, so that a later tick finds -1 and does not write
    // to a number that may by then belong to something else.
    tickWakeFd.store(-1);
    close(wake[0]);
    close(wake[1]);
    return status;
}

}  // namespace terminal
