// The show in a desktop window: finds out whether a window can open here at
// all, then plays the show on real time with the window as its monitor.
#pragma once

#include <memory>
#include <string>

#include "frontends/window/options.h"
#include "frontends/window/show_window.h"

namespace window {

class WindowFrontend {
  public:
    // Starts SDL's video and opens the window hidden (it appears when the show
    // sets its graphics mode). Null, with `why` set, where no window can be
    // shown: no display server, one of SDL's headless drivers, or SDL failing.
    static std::unique_ptr<WindowFrontend> open(const Options& options, std::string& why);
    ~WindowFrontend();
    WindowFrontend(const WindowFrontend&) = delete;
    WindowFrontend& operator=(const WindowFrontend&) = delete;

    // Plays the show once, with the pictures, start and exits of `entry`;
    // returns the process's exit status.
    int play(const frontend::ProgramEntry& entry);

  private:
    explicit WindowFrontend(const Options& options) : options_(options) {}

    Options options_;
    std::unique_ptr<ShowWindow> window_;
};

}  // namespace window
