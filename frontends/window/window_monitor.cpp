#include "frontends/window/window_monitor.h"

#include <cctype>
#include <cstdio>

#include "frontends/common/player.h"
#include "frontends/common/show_host.h"
#include "frontends/window/key_mapping.h"
#include "frontends/window/screenshot.h"
#include "platform/pc.h"

namespace window {

namespace {

// The window's events are read at each tick, when the show is about to look
// at its keys; while paused, with no tick coming, at least this often.
constexpr int64_t PAUSED_WAIT_MICROS = 50'000;
// While the ticks run, a wait longer than two ticks: the tick always ends it
// first, so that the show's thread wakes once a tick, not again for nothing
// just before each.
constexpr int64_t PLAYING_WAIT_MICROS = 2 * emulator::tickTimeNanos(1) / 1000;
}  // namespace

WindowMonitor::WindowMonitor(std::unique_ptr<ShowWindow> window, MonitorSettings settings)
    : window_(std::move(window)),
      settings_(std::move(settings)),
      subtitles_(settings_.subtitles),
      display_(settings_.osd) {
    SDL_StartTextInput();
}

WindowMonitor::~WindowMonitor() = default;

void WindowMonitor::modeSet(uint8_t mode) {
    if (mode != pc::MODE_GRAPHICS) {
        window_.reset();
        return;
    }
    if (!window_) {
        std::string error;
        window_ = ShowWindow::create(settings_.fullscreen, subtitles_.on(), error);
        if (!window_) {
            std::fprintf(stderr, "kelvinos2: %s\n", error.c_str());
            emulator::requestStop(1);
            return;
        }
    }
    window_->show();
    uncovered_ = true;
    redraw();
}

void WindowMonitor::portWritten(uint16_t port, uint8_t) {
    changes_.portWritten(port);
}

void WindowMonitor::framePresented() {
    changes_.framePresented();
    frame_ = changes_.shownFrame();
    frameWaiting_ = true;
    frameTick_ = emulator::ticksDelivered();
}

void WindowMonitor::readEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event);
}

void WindowMonitor::idle() {
    // Events were read as the last interrupt came, just before the show's
    // frame: not asked of the display server again so soon.
    bool eventsRead = eventsReadOnWake_;
    eventsReadOnWake_ = false;
    for (;;) {
        if (!eventsRead)
            readEvents();
        eventsRead = false;
        if (emulator::stopRequested())
            return;
        if (window_) {
            window_->settlePlacement();
            window_->setPaused(frontend::showPaused());
            showDisplay();
        }
        // Drawn here, after the present and its palette loads, not once per port write.
        if (changes_.changed() || uncovered_)
            redraw();
        // Waiting here rather than in SDL spares a round trip through the
        // display server on every tick.
        if (emulator::waitForInterrupt(emulator::ticksPaused() ? PAUSED_WAIT_MICROS
                                                               : PLAYING_WAIT_MICROS)) {
            readEvents();
            eventsReadOnWake_ = true;
            return;
        }
    }
}

void WindowMonitor::redraw() {
    const bool everything = uncovered_;
    changes_.take();
    uncovered_ = false;
    if (!window_)
        return;
    showSubtitle();
    window_->draw(emulator::vgaState(), everything);
    ++redraws_;
    if (frameWaiting_ && settings_.presentLog)
        settings_.presentLog->record(frame_, frameTick_, PresentLog::Clock::now());
    frameWaiting_ = false;
}

void WindowMonitor::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            closeByUser();
            return;
        case SDL_WINDOWEVENT:
            if (!window_ || event.window.windowID != window_->id())
                return;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    closeByUser();
                    return;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    uncovered_ = true;
                    return;
                default:
                    return;
            }
        case SDL_KEYDOWN:
            handleKeyDown(event.key);
            return;
        case SDL_TEXTINPUT:
            handleText(event.text.text);
            return;
        default:
            return;
    }
}

void WindowMonitor::handleKeyDown(const SDL_KeyboardEvent& key) {
    if (!window_)
        return;
    lastKeyRepeat_ = key.repeat != 0;
    if (isFullscreenShortcut(key.keysym.sym, key.keysym.mod)) {
        if (!key.repeat)
            window_->toggleFullscreen();
        settings_.fullscreen = window_->isFullscreen();
        uncovered_ = true;
        return;
    }
    // Printable keys give nothing here: their characters come as text.
    takeKey(pcKeyFor(key.keysym.sym, key.keysym.mod), lastKeyRepeat_);
}

void WindowMonitor::handleText(const char* text) {
    if (!window_)
        return;
    const bool playerKeys = textMayBePlayerKeys(static_cast<uint16_t>(SDL_GetModState()));
    for (const char byte : pcBytesForText(text)) {
        const frontend::PcKey key = frontend::character(static_cast<uint8_t>(byte));
        if (playerKeys) {
            takeKey(key, lastKeyRepeat_);
        } else {
            frontend::pushPcKey(key);
        }
    }
}

void WindowMonitor::takeKey(frontend::PcKey key, bool repeat) {
    switch (frontend::takeKey(key, repeat, display_)) {
        case frontend::PlayerAction::CycleSubtitles:
            cycleSubtitles();
            return;
        case frontend::PlayerAction::ToggleFullscreen:
            window_->toggleFullscreen();
            settings_.fullscreen = window_->isFullscreen();
            uncovered_ = true;
            return;
        case frontend::PlayerAction::Screenshot:
            takeScreenshot();
            return;
        default:
            return;
    }
}

void WindowMonitor::takeScreenshot() {
    const ScreenshotReport report = takeScreenshotReport(
        settings_.screenshotDir, emulator::vgaState(), !settings_.rawScreenshots);
    // Standard error names the whole file, the display only its name.
    std::string line = report.saved ? "screenshot saved as " + report.path : report.message;
    line[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(line[0])));
    std::fprintf(stderr, "kelvinos2: %s\n", line.c_str());
    display_.say(report.message, frontend::steadyMillis());
}

void WindowMonitor::cycleSubtitles() {
    // The display names the new choice; without it, the band does.
    subtitles_.cycle(changes_.shownFrame(), !display_.on());
    display_.say(frontend::subtitleChoiceName(subtitles_.choice()), frontend::steadyMillis());
    uncovered_ = true;  // the band comes or goes: the picture moves
}

void WindowMonitor::showSubtitle() {
    const auto shown = subtitles_.shownAt(changes_.shownFrame());
    window_->setSubtitle(subtitles_.on(), shown.text, shown.note);
}

void WindowMonitor::showDisplay() {
    if (window_->setDisplay(display_.viewAt(frontend::steadyMillis(), changes_.shownFrame(),
                                            frontend::showPaused())))
        changes_.markChanged();
}

void WindowMonitor::closeByUser() {
    // The show ends itself in microseconds; the window goes at once.
    emulator::requestStop(0);
    window_.reset();
}

}  // namespace window
