// The monitor and keyboard of the emulated PC on a desktop: mode 13h opens the
// window and mode 3 closes it; presents and colour changes are drawn once the
// show waits for its tick; window events and keys are handled while it waits.
// Everything runs on the show's thread.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "frontends/common/on_screen_display.h"
#include "frontends/common/picture_changes.h"
#include "frontends/common/player_keys.h"
#include "frontends/common/subtitle_selection.h"
#include "frontends/window/present_log.h"
#include "frontends/window/show_window.h"
#include "platform/emulated/emulator.h"

namespace window {

struct MonitorSettings {
    bool fullscreen = false;           // for a window made anew after mode 3
    bool rawScreenshots = false;       // F12 without aspect correction
    std::string screenshotDir = ".";   // the Pictures folder, for instance
    PresentLog* presentLog = nullptr;  // not owned; may be null
    frontend::SubtitleChoice subtitles = frontend::SubtitleChoice::Off;
    bool osd = true;  // the player's display over the picture
};

class WindowMonitor final : public emulator::Monitor {
  public:
    // `window` is the one opened hidden at start-up, which shows on mode 13h.
    // Needs SDL's video subsystem for as long as it lives.
    WindowMonitor(std::unique_ptr<ShowWindow> window, MonitorSettings settings);
    ~WindowMonitor() override;

    void modeSet(uint8_t mode) override;
    void portWritten(uint16_t port, uint8_t value) override;
    void framePresented() override;
    void idle() override;

    // The window while one is open, else null.
    ShowWindow* window() { return window_.get(); }
    // How many times the picture was drawn into the window.
    uint64_t redraws() const { return redraws_; }
    // The choices as they stand: fullscreen (as last seen while a window was
    // open), the subtitles.
    bool fullscreen() const { return settings_.fullscreen; }
    frontend::SubtitleChoice subtitles() const { return subtitles_.choice(); }

  private:
    void readEvents();
    void handleEvent(const SDL_Event& event);
    void handleKeyDown(const SDL_KeyboardEvent& key);
    void handleText(const char* text);
    void takeKey(frontend::PcKey key, bool repeat);
    void takeScreenshot();
    void closeByUser();
    void cycleSubtitles();
    void showSubtitle();
    void showDisplay();
    void redraw();

    std::unique_ptr<ShowWindow> window_;
    MonitorSettings settings_;
    frontend::PictureChanges changes_;  // the picture or its colours changed
    bool uncovered_ = false;            // the window needs all of it again
    bool eventsReadOnWake_ = false;     // the last idle read the events as it returned
    uint64_t redraws_ = 0;
    long frame_ = 0;             // the show's frame of the last present (from 0)
    bool frameWaiting_ = false;  // a present not yet drawn
    uint64_t frameTick_ = 0;     // the tick of that present
    // Whether the last key press was a repeat: its text comes after it.
    bool lastKeyRepeat_ = false;
    frontend::SubtitleSelection subtitles_;
    frontend::OnScreenDisplay display_;
};

}  // namespace window
