// The desktop window that plays the monitor: an SDL window whose surface the
// picture is scaled into on the CPU (PictureScaler), so that a frame costs a
// fraction of a millisecond with or without a GPU, and only the rows that
// changed are sent to the display. All of it lives on the show's thread.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontends/common/on_screen_display.h"
#include "frontends/common/osd_overlay.h"
#include "frontends/common/present.h"
#include "frontends/window/picture_scaler.h"
#include "frontends/window/subtitle_band.h"
#include "frontends/window/window_layout.h"
#include "platform/emulated/emulator.h"

namespace window {

class ShowWindow {
  public:
    // Creates the window hidden (it appears with show()), the picture at the
    // largest whole multiple of 320 x 240 that fits the screen, taller by the
    // subtitle band with `subtitles`; covering the screen with `fullscreen`.
    // Needs SDL's video subsystem. Null with `error` set on failure.
    static std::unique_ptr<ShowWindow> create(bool fullscreen, bool subtitles, std::string& error);
    ~ShowWindow();
    ShowWindow(const ShowWindow&) = delete;
    ShowWindow& operator=(const ShowWindow&) = delete;

    void show();
    // Once shown, where the window system has told the window's frame: the
    // window placed again for that frame instead of the one assumed. Called
    // now and then until then; gives up a second after the window appeared.
    void settlePlacement();
    // Fullscreen and back. Where no window manager runs, the window covers the
    // screen itself, without its frame, and goes back to where it was after.
    void toggleFullscreen();
    bool isFullscreen() const;
    uint32_t id() const { return SDL_GetWindowID(window_); }

    // The subtitle band: on or off, and what it says (`dim` for the player's
    // own note). Drawn with the next draw.
    void setSubtitle(bool bandOn, const std::string& text, bool dim);

    // The player's display, laid over the bottom of the picture in the
    // window only (never into what F12 saves). Drawn with the next draw;
    // true if it differs from the last.
    bool setDisplay(const frontend::OsdView& view);
    // The title says "Paused" while paused.
    void setPaused(bool paused);

    // Shows the VGA's frame memory through its DAC, scaled into the window,
    // and the subtitle band below it while that is on. Sends only what changed
    // since the last draw, unless `everything`: after the window was uncovered
    // or resized.
    void draw(const emulator::VgaState& vga, bool everything);

    // The window's pixels as last drawn, as RGB.
    bool readBack(std::vector<uint8_t>& rgb, int& width, int& height);

    // Where the display lies in the window, in pixels; empty while it shows nothing.
    SDL_Rect displayRect() const { return overlayShown_ ? overlayRect_ : SDL_Rect{}; }

    // Where the picture lies in the window, in pixels.
    Viewport viewport() const {
        Viewport view = scaler_.viewport();
        view.y += layout_.pictureTop;
        return view;
    }
    const WindowLayout& layout() const { return layout_; }

  private:
    ShowWindow() = default;
    void showCursorUnlessFullscreen();
    void coverTheScreen();
    void uncoverTheScreen();
    uint32_t* pixelsFor(SDL_Surface* surface, int& pitch);
    void drawDisplay(uint32_t* pixels, int pitch, const std::vector<RowBand>& bands,
                     bool layoutChanged, std::vector<SDL_Rect>& rects);

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the window's, as last seen
    SDL_Surface* canvas_ = nullptr;   // ours, where the window's format is not 32-bit RGB
    PictureScaler scaler_;
    WindowLayout layout_;
    SubtitleBand band_;
    bool bandOn_ = false;
    bool subtitlesAtOpening_ = false;
    Uint32 shownAt_ = 0;  // SDL's ticks when first shown; 0 before
    bool placementSettled_ = false;
    bool managed_ = true;           // a window manager runs, and does fullscreen for us
    bool coversTheScreen_ = false;  // fullscreen on our own, without one
    ScreenRect windowed_;           // where the window was before it covered the screen
    std::string subtitle_;
    bool subtitleDim_ = false;
    bool bandDirty_ = true;
    frontend::OsdView display_;
    bool displayDirty_ = false;
    frontend::RgbaImage overlay_;
    SDL_Rect overlayRect_{};              // where overlay_ went, in the window
    bool overlayShown_ = false;           // the window shows it there now
    std::vector<uint32_t> underOverlay_;  // the picture's pixels under it
    bool paused_ = false;
    std::array<uint32_t, frontend::SCREEN_PIXELS> picture_{};
    // What picture_ was looked up from: rows of frame memory that are the same
    // under the same colours need no lookup again.
    std::array<uint8_t, frontend::SCREEN_PIXELS> pictureFrame_{};
    frontend::ColourLookup pictureColours_{};
    bool pictureValid_ = false;
};

}  // namespace window
