/*
 * Switches the terminal between its text settings and raw mode on the alternate screen.
 * openTerminal has to succeed first: it saves the descriptors and settings that the other
 * functions use. The atomic flag records which mode is on, and exchanging it lets one caller alone
 * do each switch, even when a signal handler and ordinary code both try to leave.
 */
#include "frontends/terminal/terminal_modes.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace terminal {

namespace {

// Alternate screen (saving the cursor), cursor hidden, automatic wrap off: a
// cell in the last column never scrolls the screen.
constexpr char ENTER_SEQUENCE[] = "\x1b[?1049h\x1b[?25l\x1b[?7l";
// Default colours, wrap on, cursor shown, main screen with the cursor where it was.
constexpr char LEAVE_SEQUENCE[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

int inputFd = -1;
int outputFd = -1;
termios textModeSettings;
std::atomic<bool> graphics{false};

termios rawSettings(const termios& text) {
    termios raw = text;
    // Without these translations Enter arrives as carriage return, and Ctrl+S and Ctrl+Q arrive as
    // bytes instead of stopping and restarting output.
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    // Keys come at once and without echo, and with ISIG off Ctrl+C is a byte to read, not a
    // signal.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

// write() until done; async-signal-safe.
void writeAll(const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(outputFd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd ready = {outputFd, POLLOUT, 0};
            // Waits for room instead of spinning when the descriptor is non-blocking. The result
            // does not matter, since the loop tries the write again after 100 ms at the latest.
            poll(&ready, 1, 100);
        } else {
            return;  // the terminal is gone
        }
    }
}

}  // namespace

bool openTerminal(int input, int output, std::string& error) {
    if (!isatty(input) || !isatty(output)) {
        error = "playing in the terminal needs a terminal on standard input and output";
        return false;
    }
    if (tcgetattr(input, &textModeSettings) != 0) {
        error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
        return false;
    }
    inputFd = input;
    outputFd = output;
    return true;
}

bool terminalSize(int& columns, int& rows) {
    winsize size = {};
    // Some terminals report 0 x 0 when they do not know their size; that counts as a failure and
    // leaves the caller's values alone.
    if (ioctl(outputFd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
        return false;
    columns = size.ws_col;
    rows = size.ws_row;
    return true;
}

void enterGraphicsMode() {
    if (graphics.exchange(true))
        return;
    const termios raw = rawSettings(textModeSettings);
    tcsetattr(inputFd, TCSANOW, &raw);
    writeAll(ENTER_SEQUENCE, sizeof ENTER_SEQUENCE - 1);
}

void leaveGraphicsMode() {
    if (!graphics.exchange(false))
        return;
    writeAll(LEAVE_SEQUENCE, sizeof LEAVE_SEQUENCE - 1);
    // TCSADRAIN lets the leave sequence go out before the settings change.
    tcsetattr(inputFd, TCSADRAIN, &textModeSettings);
}

bool inGraphicsMode() {
    return graphics.load();
}

void reapplyGraphicsMode() {
    // With the flag still set, enterGraphicsMode would return without doing anything. The text
    // settings are not read again, so leaving still restores those openTerminal saved.
    graphics.store(false);
    enterGraphicsMode();
}

void leaveGraphicsModeFromSignal() {
    if (!graphics.exchange(false))
        return;
    const int savedErrno = errno;
    writeAll(LEAVE_SEQUENCE, sizeof LEAVE_SEQUENCE - 1);
    // TCSANOW, unlike the TCSADRAIN of leaveGraphicsMode, does not make the handler wait for
    // pending output. errno is put back because the interrupted code may be about to read it.
    tcsetattr(inputFd, TCSANOW, &textModeSettings);
    errno = savedErrno;
}

}  // namespace terminal
