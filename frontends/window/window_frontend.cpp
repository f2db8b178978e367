#include "frontends/window/window_frontend.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "frontends/common/show_host.h"
#include "frontends/window/display_check.h"
#include "frontends/window/pictures_dir.h"
#include "frontends/window/present_log.h"
#include "frontends/window/remembered_choices.h"
#include "frontends/window/window_monitor.h"
#include "platform/emulated/emulator.h"

namespace window {

namespace {

constexpr const char* DESKTOP_ID = "org.kelvinos2.kelvinos2";

}  // namespace

std::unique_ptr<WindowFrontend> WindowFrontend::open(const Options& options, std::string& why) {
    const char* display = std::getenv("DISPLAY");
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    why = missingDisplayReason(display, waylandDisplay);
    if (!why.empty())
        return nullptr;
    // Only the display server that is named (SDL_VIDEODRIVER still overrides).
    const std::string driver = videoDriverFor(display, waylandDisplay);
    if (!driver.empty())
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
    // The window's X11 class and Wayland app id are the desktop entry's name, so
    // that docks and task bars match the window to its launcher and icon.
    setenv("SDL_VIDEO_X11_WMCLASS", DESKTOP_ID, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", DESKTOP_ID, 0);
    // Ctrl-C and SIGTERM are ours: they stop the show, which then closes the window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Without a session bus, D-Bus would start a private one (dbus-launch)
    // that no screensaver or input method listens on, and leave it running.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("cannot reach the display ") +
              (driver == "wayland" ? std::string(waylandDisplay)
                                   : std::string(display ? display : "")) +
              " (" + SDL_GetError() + ")";
        return nullptr;
    }
    std::unique_ptr<WindowFrontend> frontend(new WindowFrontend(options));
    why = headlessDriverReason(SDL_GetCurrentVideoDriver());
    if (!why.empty())
        return nullptr;
    // X11's shared-memory images beat drawing through OpenGL for a picture this
    // small, most of all where OpenGL is itself software (Xvfb, remote X).
    if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    frontend->window_ = ShowWindow::create(options.fullscreen,
                                           options.subtitles != frontend::SubtitleChoice::Off, why);
    if (!frontend->window_)
        return nullptr;
    return frontend;
}

WindowFrontend::~WindowFrontend() {
    window_.reset();
    SDL_Quit();
}

int WindowFrontend::play(const frontend::ProgramEntry& entry) {
    PresentLog presentLog;
    std::string error;
    // A FIFO waits for its reader; a stop then ends the wait (and fail says nothing).
    if (!options_.presentLogPath.empty() && !presentLog.open(options_.presentLogPath, error))
        return entry.fail(error);
    // Screenshots go to the Pictures folder, or where the user started the
    // program, never among the show's pictures.
    std::error_code cwdError;
    const std::filesystem::path startPath = std::filesystem::current_path(cwdError);
    const std::string startDir = cwdError ? std::string(".") : startPath.string();
    const std::string screenshotDir = picturesDir(std::getenv, startDir);
    if (const auto status = entry.enterPictures())
        return *status;

    MonitorSettings settings;
    settings.fullscreen = options_.fullscreen;
    settings.rawScreenshots = options_.rawScreenshots;
    settings.screenshotDir = screenshotDir;
    settings.presentLog = presentLog.isOpen() ? &presentLog : nullptr;
    settings.subtitles = options_.subtitles;
    settings.osd = options_.osd;
    WindowMonitor monitor(std::move(window_), settings);

    frontend::PlayOptions play = entry.playOptions();
    play.ticksStarted = [&presentLog] { presentLog.setTicksStart(PresentLog::Clock::now()); };
    const int status = frontend::playShow(monitor, emulator::TickMode::RealTime, play);
    if (!options_.noConfig)
        rememberChoices({monitor.fullscreen(), monitor.subtitles()});
    // A log that could not be written is a failure, even of a show that ended well.
    if (!presentLog.close(error)) {
        entry.say(error);
        return status == 0 ? frontend::EXIT_FAILED : status;
    }
    return status;
}

}  // namespace window
