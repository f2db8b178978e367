#include "frontends/window/window_monitor.h"

#include <cstdio>

#include "frontends/common/player.h"
#include "frontends/common/show_host.h"
#include "frontends/window/key_mapping.h"
#include "frontends/window/screenshot.h"
#include "platform/pc.h"

namespace window {

namespace {

// The window's events are read at each tick, when the show is about to look
// at its keys; with no tick coming, at least this often.
constexpr int MAX_WAIT_MS = 50;
}  // namespace

WindowMonitor::WindowMonitor(std::unique_ptr<ShowWindow> window, MonitorSettings settings)
    : window_(std::move(window)), settings_(std::move(settings)), subtitles_(settings_.subtitles) {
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
            pc::requestStop(1);
            return;
        }
    }
    window_->show();
    uncovered_ = true;
    redraw();
}

void WindowMonitor::portWritten(uint16_t port, uint8_t) {
    // Only these change colours; the write index alone does not.
    if (port == pc::PORT_DAC_DATA || port == pc::PORT_DAC_PIXEL_MASK)
        dirty_ = true;
}

long WindowMonitor::shownFrame() const {
    const long hosted = frontend::shownFrame();
    return hosted >= 0 ? hosted : frames_ - 1;
}

void WindowMonitor::framePresented() {
    ++frames_;
    frame_ = shownFrame();
    frameWaiting_ = true;
    frameTick_ = pc::ticksDelivered();
    dirty_ = true;
}

void WindowMonitor::idle() {
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            handleEvent(event);
        if (pc::stopRequested())
            return;
        if (window_)
            window_->settlePlacement();
        // Drawn here, after the present and its palette loads, not once per port write.
        if (dirty_ || uncovered_)
            redraw();
        // Waiting here rather than in SDL spares a round trip through the
        // display server on every tick.
        if (pc::waitForInterrupt(MAX_WAIT_MS * 1000)) {
            while (SDL_PollEvent(&event))
                handleEvent(event);
            return;
        }
    }
}

void WindowMonitor::redraw() {
    const bool everything = uncovered_;
    dirty_ = uncovered_ = false;
    if (!window_)
        return;
    showSubtitle();
    window_->draw(pc::vgaState(), everything);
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
            if (!window_)
                return;
            for (char byte : pcBytesForText(event.text.text)) {
                if (swallowSubtitleKeyText_ && (byte == 's' || byte == 'S')) {
                    swallowSubtitleKeyText_ = false;
                    continue;
                }
                if (byte != ' ')  // the player's, taken as a key press
                    pc::pushKey(static_cast<uint8_t>(byte));
            }
            return;
        default:
            return;
    }
}

void WindowMonitor::handleKeyDown(const SDL_KeyboardEvent& key) {
    if (!window_)
        return;
    switch (windowKeyFor(key.keysym.sym, key.keysym.mod)) {
        case WindowKey::ToggleFullscreen:
            if (!key.repeat)
                window_->toggleFullscreen();
            settings_.fullscreen = window_->isFullscreen();
            uncovered_ = true;
            return;
        case WindowKey::Screenshot:
            if (!key.repeat)
                takeScreenshot();
            return;
        case WindowKey::CycleSubtitles:
            swallowSubtitleKeyText_ = true;
            if (!key.repeat)
                cycleSubtitles();
            return;
        case WindowKey::None:
            break;
    }
    if (key.keysym.sym == SDLK_PAUSE || key.keysym.sym == SDLK_SPACE) {
        if (!key.repeat)
            frontend::usePlayerKey(frontend::PlayerKey::PauseOrResume);
        return;
    }
    const PcKey pcKey = pcKeyFor(key.keysym.sym, key.keysym.mod);
    if (const frontend::PlayerKey playerKey = frontend::playerKeyFor(pcKey);
        playerKey != frontend::PlayerKey::None) {
        frontend::usePlayerKey(playerKey);  // held down, Left and Right keep going
        return;
    }
    frontend::pushPcKey(pcKey);
}

void WindowMonitor::takeScreenshot() {
    screenshotMessage_ =
        screenshotWithMessage(settings_.screenshotDir, pc::vgaState(), !settings_.rawScreenshots);
    std::fprintf(stderr, "kelvinos2: %s\n", screenshotMessage_.c_str());
}

void WindowMonitor::cycleSubtitles() {
    subtitles_.cycle(shownFrame());
    uncovered_ = true;  // the band comes or goes: the picture moves
}

void WindowMonitor::showSubtitle() {
    const auto shown = subtitles_.shownAt(shownFrame());
    window_->setSubtitle(subtitles_.on(), shown.text, shown.note);
}

void WindowMonitor::closeByUser() {
    // The show ends itself in microseconds; the window goes at once.
    pc::requestStop(0);
    window_.reset();
}

}  // namespace window
