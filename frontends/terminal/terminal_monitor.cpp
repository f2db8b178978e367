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
#include "frontends/terminal/status_row.h"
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
                                 frontend::SubtitleChoice subtitles, bool osd)
    : depth_(depth),
      inputFd_(inputFd),
      wakeFd_(wakeFd),
      output_(outputFd),
      subtitles_(subtitles),
      display_(osd) {}

void TerminalMonitor::modeSet(uint8_t mode) {
    if (mode == pc::MODE_GRAPHICS) {
        enterGraphicsMode();
        graphics_ = true;
        relayout();
        screen_ = ScreenState{};
        changes_.markChanged();
    } else {
        graphics_ = false;
        output_.discard();  // the alternate screen it was for goes away
        leaveGraphicsMode();
    }
}

void TerminalMonitor::portWritten(uint16_t port, uint8_t) {
    changes_.portWritten(port);
}

void TerminalMonitor::framePresented() {
    changes_.framePresented();
}

frontend::OsdView TerminalMonitor::displayNow() const {
    return display_.viewAt(frontend::steadyMillis(), changes_.shownFrame(), frontend::showPaused());
}

void TerminalMonitor::idle() {
    handleSignals();
    if (graphics_ && !emulator::stopRequested()) {
        output_.flush();
        if (displayNow() != statusShown_)
            changes_.markChanged();
        // Only a picture written whole makes a new one worth encoding.
        if (output_.empty() && changes_.changed())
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
        changes_.markChanged();
    }
    if (takeResized() && graphics_)
        relayout();
}

void TerminalMonitor::suspend() {
    output_.discard();
    suspendProgram();
    screen_ = ScreenState{};
    changes_.markChanged();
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
    changes_.markChanged();
}

void TerminalMonitor::draw() {
    changes_.take();
    bytes_.clear();
    if (fits_) {
        // A screen drawn anew is cleared first, the subtitle rows with it.
        const bool cleared = screen_.shown.cells.empty();
        const frontend::OsdView view = displayNow();
        // The status row lies over the terminal's last row: picture, subtitle or none.
        const int statusRow = layout_.rows - 1;
        const int pictureRow = statusRow - layout_.top;
        const bool overSubtitles = layout_.subtitleRows > 0 && statusRow >= layout_.subtitleTop() &&
                                   statusRow < layout_.subtitleTop() + layout_.subtitleRows;
        const bool uncovering = !cleared && statusShown_.visible() && !view.visible();
        if (uncovering && !overSubtitles) {
            encodeStatusRow(view, statusRow, layout_.columns, depth_, bytes_);
            screen_.foreground.reset();
            screen_.background.reset();
        }
        if (view.visible() && pictureRow >= 0 && pictureRow < layout_.cellRows()) {
            screen_.coveredRow = pictureRow;
        } else {
            screen_.uncover();
        }
        sampler_.sample(emulator::vgaState(), layout_, cells_, sampledRows_);
        encodeChanges(cells_, layout_, depth_, screen_, bytes_, &sampledRows_);
        const auto shown = subtitles_.shownAt(changes_.shownFrame());
        bool subtitlesWritten = false;
        if (layout_.subtitleRows > 0 &&
            (cleared || shown != subtitleShown_ || (uncovering && overSubtitles))) {
            encodeSubtitleRows(shown.text, layout_.subtitleTop(), layout_.subtitleRows,
                               layout_.columns, bytes_);
            screen_.foreground.reset();
            screen_.background.reset();
            subtitlesWritten = true;
        }
        subtitleShown_ = shown;
        if (view.visible() &&
            (cleared || view != statusShown_ || (subtitlesWritten && overSubtitles))) {
            encodeStatusRow(view, statusRow, layout_.columns, depth_, bytes_);
            screen_.foreground.reset();
            screen_.background.reset();
        }
        statusShown_ = view;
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
        emulator::requestStop(128 + SIGHUP);  // the terminal is gone
    }
}

void TerminalMonitor::deliver(const std::vector<Key>& keys) {
    for (const Key& key : keys) {
        if (key == frontend::character(CTRL_C)) {
            // The keyboard is raw, so Ctrl-C is a byte here, not SIGINT; it ends the show the same
            // way.
            emulator::requestStop(128 + SIGINT);
            return;
        }
        if (key == frontend::character(CTRL_Z)) {
            suspend();
            continue;
        }
        // Terminals send no key repeats of their own: a held key is many presses.
        // F11 and F12 are the terminal's own business: fullscreen is its window's,
        // and screenshots are the window's.
        if (frontend::takeKey(key, false, display_) == frontend::PlayerAction::CycleSubtitles) {
            // The display names the new choice; without it, the rows below the picture do.
            subtitles_.cycle(changes_.shownFrame(), !display_.on());
            display_.say(frontend::subtitleChoiceName(subtitles_.choice()),
                         frontend::steadyMillis());
            relayout();
            changes_.markChanged();
        }
    }
}

}  // namespace terminal
