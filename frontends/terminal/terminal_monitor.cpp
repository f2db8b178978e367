#include "frontends/terminal/terminal_monitor.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "frontends/common/player.h"
#include "frontends/common/show_host.h"
#include "frontends/terminal/subtitle_rows.h"
#include "frontends/terminal/terminal_modes.h"
#include "frontends/terminal/terminal_signals.h"
#include "frontends/terminal/too_small_message.h"
#include "platform/pc.h"

namespace terminal {

namespace {

constexpr uint8_t CTRL_C = 3;
constexpr uint8_t CTRL_Z = 26;
// Rows kept below the picture while subtitles are on: the most lines a
// subtitle of the show has.
constexpr int SUBTITLE_ROWS = 4;
// Ticks and signals end a wait anyway; this only bounds it.
constexpr int LONGEST_WAIT_MILLIS = 100;

int64_t nowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

TerminalMonitor::TerminalMonitor(ColourDepth depth, int inputFd, int outputFd, int wakeFd,
                                 frontend::SubtitleChoice subtitles)
    : depth_(depth), inputFd_(inputFd), wakeFd_(wakeFd), output_(outputFd), subtitles_(subtitles) {}

void TerminalMonitor::modeSet(uint8_t mode) {
    if (mode == pc::MODE_GRAPHICS) {
        enterGraphicsMode();
        graphics_ = true;
        relayout();
        screen_ = ScreenState{};
        changed_ = true;
    } else {
        graphics_ = false;
        output_.discard();  // the alternate screen it was for goes away
        leaveGraphicsMode();
    }
}

void TerminalMonitor::portWritten(uint16_t port, uint8_t) {
    if (port == pc::PORT_DAC_DATA || port == pc::PORT_DAC_PIXEL_MASK)
        changed_ = true;
}

long TerminalMonitor::shownFrame() const {
    const long hosted = frontend::shownFrame();
    return hosted >= 0 ? hosted : frames_ - 1;
}

void TerminalMonitor::framePresented() {
    ++frames_;
    changed_ = true;
}

void TerminalMonitor::idle() {
    handleSignals();
    if (graphics_ && !pc::stopRequested()) {
        output_.flush();
        // Only a picture written whole makes a new one worth encoding.
        if (output_.empty() && changed_)
            draw();
    }
    waitForEvents();
}

void TerminalMonitor::handleSignals() {
    if (takeSuspendAsked())
        suspend();
    if (takeContinued() && graphics_) {
        // Stopped and continued from outside: the shell may have had the terminal meanwhile.
        output_.discard();
        reapplyGraphicsMode();
        screen_ = ScreenState{};
        changed_ = true;
    }
    if (takeResized() && graphics_)
        relayout();
}

void TerminalMonitor::suspend() {
    output_.discard();
    suspendProgram();
    screen_ = ScreenState{};
    changed_ = true;
}

void TerminalMonitor::relayout() {
    int columns = 80;
    int rows = 24;
    terminalSize(columns, rows);
    Layout next;
    fits_ = fitPicture(columns, rows, next, subtitles_.on() ? SUBTITLE_ROWS : 0);
    if (next == layout_)
        return;
    layout_ = next;
    screen_ = ScreenState{};
    tooSmallShown_ = false;
    changed_ = true;
}

void TerminalMonitor::draw() {
    changed_ = false;
    bytes_.clear();
    if (fits_) {
        // A screen drawn anew is cleared first, the subtitle rows with it.
        const bool cleared = screen_.shown.cells.empty();
        sampler_.sample(pc::vgaState(), layout_, cells_, sampledRows_);
        encodeChanges(cells_, layout_, depth_, screen_, bytes_, &sampledRows_);
        const auto shown = subtitles_.shownAt(shownFrame());
        if (layout_.subtitleRows > 0 && (cleared || shown != subtitleShown_)) {
            encodeSubtitleRows(shown.text, layout_.subtitleTop(), layout_.subtitleRows,
                               layout_.columns, bytes_);
            screen_.foreground.reset();
            screen_.background.reset();
        }
        subtitleShown_ = shown;
    } else if (!tooSmallShown_) {
        tooSmallShown_ = true;
        bytes_ = tooSmallMessage(layout_.columns, layout_.rows);
    }
    if (bytes_.empty())
        return;
    output_.queue(bytes_);
    output_.flush();
}

void TerminalMonitor::waitForEvents() {
    int timeoutMillis = LONGEST_WAIT_MILLIS;
    if (const auto deadline = decoder_.deadline()) {
        const int64_t left = *deadline - nowMicros();
        timeoutMillis =
            static_cast<int>(std::clamp<int64_t>((left + 999) / 1000, 0, timeoutMillis));
    }
    pollfd events[3] = {
        {inputFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}, {output_.pollFd(), POLLOUT, 0}};
    const int ready = poll(events, 3, timeoutMillis);
    if (ready > 0 && (events[1].revents & POLLIN)) {
        char drained[64];
        while (read(wakeFd_, drained, sizeof drained) > 0) {
        }
    }
    const int64_t now = nowMicros();
    keys_.clear();
    if (ready > 0 && (events[0].revents & (POLLIN | POLLHUP | POLLERR)))
        readKeys(now);
    decoder_.expire(now, keys_);
    deliver(keys_);
}

void TerminalMonitor::readKeys(int64_t now) {
    uint8_t bytes[256];
    const ssize_t n = read(inputFd_, bytes, sizeof bytes);
    if (n > 0) {
        decoder_.feed(bytes, static_cast<size_t>(n), now, keys_);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        pc::requestStop(128 + SIGHUP);  // the terminal is gone
    }
}

void TerminalMonitor::deliver(const std::vector<Key>& keys) {
    for (const Key& key : keys) {
        if (const frontend::PlayerKey playerKey = frontend::playerKeyFor(key);
            playerKey != frontend::PlayerKey::None) {
            frontend::usePlayerKey(playerKey);  // the player's, never the show's
        } else if (key.kind == Key::Kind::ScanCode) {
            frontend::pushPcKey(key);
        } else if (key.code == CTRL_C) {
            // The keyboard is raw, so Ctrl-C is a byte here, not SIGINT; it ends the show the same
            // way.
            pc::requestStop(128 + SIGINT);
            return;
        } else if (key.code == CTRL_Z) {
            suspend();
        } else if (key.code == 's' || key.code == 'S') {
            // The player's key, not the show's.
            subtitles_.cycle(shownFrame());
            relayout();
            changed_ = true;
        } else {
            frontend::pushPcKey(key);
        }
    }
}

}  // namespace terminal
