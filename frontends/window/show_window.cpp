#include "frontends/window/show_window.h"

#include <algorithm>
#include <cstring>

#include "frontends/common/picture_shape.h"
#include "frontends/common/present.h"
#include "frontends/window/window_manager_check.h"

namespace window {

namespace {

constexpr const char* TITLE = "Kelvinos 2";
constexpr const char* PAUSED_TITLE = "Kelvinos 2 - Paused";

// The display's own pixels are this many of the window's: one for every 240
// rows of the picture, so it grows with the picture as the show's text does.
int displayScale(const Viewport& view) {
    return std::max(1, view.height / 240);
}

// `over` (straight alpha) over an opaque 0xAARRGGBB pixel.
uint32_t blendOver(uint32_t under, const uint8_t* over) {
    const uint32_t alpha = over[3];
    if (alpha == 0)
        return under;
    auto mix = [alpha](uint32_t below, uint32_t above) {
        return (above * alpha + below * (255 - alpha) + 127) / 255;
    };
    return 0xFF000000u | mix((under >> 16) & 0xFF, over[0]) << 16 |
           mix((under >> 8) & 0xFF, over[1]) << 8 | mix(under & 0xFF, over[2]);
}

// How long after the window first appears its frame may still be learnt.
constexpr Uint32 FRAME_WAIT_MS = 1000;

bool takesOurPixels(const SDL_Surface* surface) {
    const Uint32 format = surface->format->format;
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

// The part of display `display` that windows may cover: without panels and
// docks where the window system says where they are.
bool usableArea(int display, ScreenRect& area) {
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(display, &bounds) != 0 &&
        SDL_GetDisplayBounds(display, &bounds) != 0)
        return false;
    area = {bounds.x, bounds.y, bounds.w, bounds.h};
    return area.width > 0 && area.height > 0;
}

// The window's frame once the window system has told it. All zeros is what
// SDL gives where it does not know, as for a window not yet shown.
bool knownFrame(SDL_Window* window, FrameBorders& frame) {
    FrameBorders got;
    if (SDL_GetWindowBordersSize(window, &got.top, &got.left, &got.bottom, &got.right) != 0)
        return false;
    if (got.top <= 0 && got.left <= 0 && got.bottom <= 0 && got.right <= 0)
        return false;
    frame = got;
    return true;
}

}  // namespace

std::unique_ptr<ShowWindow> ShowWindow::create(bool fullscreen, bool subtitles,
                                               std::string& error) {
    std::unique_ptr<ShowWindow> shown(new ShowWindow);
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // On the first display, as SDL_WINDOWPOS_CENTERED would be; three times
    // the picture, centred, where the display's size cannot be had.
    ScreenRect place = {0, 0, 3 * BASE_PICTURE_WIDTH,
                        windowHeightFor(3 * BASE_PICTURE_HEIGHT, subtitles)};
    ScreenRect usable;
    const bool placed = usableArea(0, usable);
    if (placed)
        place = openingPlacement(usable, ASSUMED_FRAME, subtitles);
    shown->window_ = SDL_CreateWindow(TITLE, placed ? place.x : SDL_WINDOWPOS_CENTERED,
                                      placed ? place.y : SDL_WINDOWPOS_CENTERED, place.width,
                                      place.height, flags);
    shown->bandOn_ = subtitles;
    shown->subtitlesAtOpening_ = subtitles;
    if (!shown->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(shown->window_, frontend::SCREEN_WIDTH,
                             frontend::SHAPED_SCREEN_HEIGHT);
    shown->managed_ = windowManagerRuns(shown->window_);
    shown->windowed_ = place;
    if (fullscreen && !shown->managed_) {
        SDL_SetWindowFullscreen(shown->window_, 0);
        shown->coverTheScreen();
    }
    if (!SDL_GetWindowSurface(shown->window_)) {
        error = std::string("cannot draw in a window: ") + SDL_GetError();
        return nullptr;
    }
    return shown;
}

ShowWindow::~ShowWindow() {
    if (canvas_)
        SDL_FreeSurface(canvas_);
    if (window_)
        SDL_DestroyWindow(window_);
}

void ShowWindow::show() {
    SDL_ShowWindow(window_);
    if (shownAt_ == 0)
        shownAt_ = std::max<Uint32>(SDL_GetTicks(), 1);
    settlePlacement();
    SDL_RaiseWindow(window_);
    showCursorUnlessFullscreen();
}

void ShowWindow::settlePlacement() {
    if (placementSettled_ || shownAt_ == 0)
        return;
    // Shown, the window learns its real frame, soon or never: placed again
    // for it, once, before anyone could have moved it.
    if (isFullscreen() || SDL_GetTicks() - shownAt_ > FRAME_WAIT_MS) {
        placementSettled_ = true;
        return;
    }
    FrameBorders frame;
    ScreenRect usable;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (!knownFrame(window_, frame) || display < 0 || !usableArea(display, usable))
        return;
    placementSettled_ = true;
    const ScreenRect place = openingPlacement(usable, frame, subtitlesAtOpening_);
    SDL_SetWindowSize(window_, place.width, place.height);
    SDL_SetWindowPosition(window_, place.x, place.y);
}

bool ShowWindow::isFullscreen() const {
    return coversTheScreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void ShowWindow::toggleFullscreen() {
    if (coversTheScreen_)
        uncoverTheScreen();
    else if (!managed_)
        coverTheScreen();
    else
        SDL_SetWindowFullscreen(window_, isFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    showCursorUnlessFullscreen();
}

void ShowWindow::coverTheScreen() {
    // A window manager's fullscreen would do this; without one, asking for it
    // only makes SDL draw for a screen-sized window that is not there.
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(display, &screen) != 0)
        return;
    if (shownAt_ != 0) {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
    }
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
    coversTheScreen_ = true;
}

void ShowWindow::uncoverTheScreen() {
    SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    coversTheScreen_ = false;
}

void ShowWindow::showCursorUnlessFullscreen() {
    // Nothing to point at; in a window the pointer stays for the window's own controls.
    SDL_ShowCursor(isFullscreen() ? SDL_DISABLE : SDL_ENABLE);
}

uint32_t* ShowWindow::pixelsFor(SDL_Surface* surface, int& pitch) {
    if (takesOurPixels(surface)) {
        pitch = surface->pitch / 4;
        return static_cast<uint32_t*>(surface->pixels);
    }
    if (!canvas_ || canvas_->w != surface->w || canvas_->h != surface->h) {
        if (canvas_)
            SDL_FreeSurface(canvas_);
        canvas_ =
            SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!canvas_)
            return nullptr;
    }
    pitch = canvas_->pitch / 4;
    return static_cast<uint32_t*>(canvas_->pixels);
}

void ShowWindow::setSubtitle(bool bandOn, const std::string& text, bool dim) {
    if (bandOn == bandOn_ && text == subtitle_ && dim == subtitleDim_)
        return;
    bandOn_ = bandOn;
    subtitle_ = text;
    subtitleDim_ = dim;
    bandDirty_ = true;
}

bool ShowWindow::setDisplay(const frontend::OsdView& view) {
    if (view == display_)
        return false;
    display_ = view;
    displayDirty_ = true;
    return true;
}

void ShowWindow::setPaused(bool paused) {
    if (paused == paused_)
        return;
    paused_ = paused;
    SDL_SetWindowTitle(window_, paused ? PAUSED_TITLE : TITLE);
}

// The display over the picture: the picture's pixels under it are kept, so that
// it can be drawn again over a picture that did not change, and taken away.
void ShowWindow::drawDisplay(uint32_t* pixels, int pitch, const std::vector<RowBand>& bands,
                             bool layoutChanged, std::vector<SDL_Rect>& rects) {
    std::vector<bool> drawnRows;  // the window's rows the picture was drawn into just now
    auto rowDrawn = [&](int y) {
        if (drawnRows.empty()) {
            drawnRows.assign(static_cast<size_t>(std::max(surface_->h, 1)), false);
            for (const RowBand& band : bands) {
                for (int row = band.first; row < band.first + band.count; ++row) {
                    const int at = layout_.pictureTop + row;
                    if (at >= 0 && at < surface_->h)
                        drawnRows[static_cast<size_t>(at)] = true;
                }
            }
        }
        return drawnRows[static_cast<size_t>(y)];
    };
    auto touched = [&](const SDL_Rect& rect) {
        for (int y = rect.y; y < rect.y + rect.h; ++y) {
            if (rowDrawn(y))
                return true;
        }
        return false;
    };
    const bool redo = displayDirty_ || layoutChanged;
    if (!redo && (!overlayShown_ || !touched(overlayRect_)))
        return;
    displayDirty_ = false;

    // Take the last one away where the picture was not drawn over it anew.
    if (overlayShown_ && !layoutChanged) {
        for (int y = 0; y < overlayRect_.h; ++y) {
            if (rowDrawn(overlayRect_.y + y))
                continue;
            std::memcpy(pixels + (overlayRect_.y + y) * pitch + overlayRect_.x,
                        underOverlay_.data() + static_cast<size_t>(y) * overlayRect_.w,
                        static_cast<size_t>(overlayRect_.w) * 4);
        }
        rects.push_back(overlayRect_);
    }
    overlayShown_ = false;
    if (redo) {
        const Viewport view = viewport();
        overlay_ = frontend::drawOsd(display_, view.width, displayScale(view));
        overlayRect_ = {view.x, view.y + view.height - overlay_.height, overlay_.width,
                        overlay_.height};
    }
    if (overlay_.width <= 0 || overlay_.height <= 0 || overlayRect_.y < 0)
        return;
    underOverlay_.resize(static_cast<size_t>(overlay_.width) * overlay_.height);
    for (int y = 0; y < overlay_.height; ++y) {
        uint32_t* row = pixels + (overlayRect_.y + y) * pitch + overlayRect_.x;
        uint32_t* kept = underOverlay_.data() + static_cast<size_t>(y) * overlay_.width;
        std::memcpy(kept, row, static_cast<size_t>(overlay_.width) * 4);
        const uint8_t* over = overlay_.rgba.data() + static_cast<size_t>(y) * overlay_.width * 4;
        for (int x = 0; x < overlay_.width; ++x)
            row[x] = blendOver(kept[x], over + 4 * x);
    }
    overlayShown_ = true;
    rects.push_back(overlayRect_);
}

void ShowWindow::draw(const emulator::VgaState& vga, bool everything) {
    // The surface is made anew when the window's size changes.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface)
        return;
    const WindowLayout layout = layoutFor(surface->w, surface->h, bandOn_);
    const bool layoutChanged =
        everything || surface != surface_ || surface->w != scaler_.outputWidth() ||
        layout.pictureHeight != scaler_.outputHeight() || layout.pictureTop != layout_.pictureTop;
    if (surface != surface_ || surface->w != scaler_.outputWidth() ||
        layout.pictureHeight != scaler_.outputHeight() || layout.pictureTop != layout_.pictureTop ||
        layout.bandHeight != layout_.bandHeight) {
        surface_ = surface;
        layout_ = layout;
        scaler_.setOutputSize(surface->w, layout.pictureHeight);
        everything = true;
    }
    if (everything)
        scaler_.invalidate();

    // The picture's rows whose pixels differ from what the window shows: a row
    // of frame memory that is the same under the same colours is not looked at
    // again, and one looked up anew counts only where its pixels changed.
    const frontend::ColourLookup colours = frontend::colourLookup(vga, frontend::ARGB8888);
    const bool wholePicture = !pictureValid_ || colours != pictureColours_;
    PictureScaler::ChangedRows changedRows{};
    bool anyRowChanged = false;
    std::array<uint32_t, frontend::SCREEN_WIDTH> lookedUp;
    for (int y = 0; y < frontend::SCREEN_HEIGHT; ++y) {
        const size_t at = static_cast<size_t>(y) * frontend::SCREEN_WIDTH;
        const uint8_t* row = vga.frameMemory().data() + at;
        if (!wholePicture &&
            std::memcmp(row, pictureFrame_.data() + at, frontend::SCREEN_WIDTH) == 0)
            continue;
        std::memcpy(pictureFrame_.data() + at, row, frontend::SCREEN_WIDTH);
        frontend::lookUpPixels(row, colours, lookedUp.data(), frontend::SCREEN_WIDTH);
        uint32_t* shown = picture_.data() + at;
        if (std::memcmp(lookedUp.data(), shown, sizeof lookedUp) == 0)
            continue;
        std::memcpy(shown, lookedUp.data(), sizeof lookedUp);
        changedRows[static_cast<size_t>(y)] = true;
        anyRowChanged = true;
    }
    pictureColours_ = colours;
    pictureValid_ = true;
    // A repeated frame under the same colours, with nothing of the window's
    // own to draw: the window already shows it.
    if (!anyRowChanged && !everything && !layoutChanged && !bandDirty_ && !displayDirty_)
        return;

    // Rows not drawn now are drawn with everything next time.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        scaler_.invalidate();
        return;
    }
    int pitch = 0;
    uint32_t* pixels = pixelsFor(surface, pitch);
    std::vector<RowBand> bands;
    std::vector<SDL_Rect> displayRects;
    if (!pixels)
        scaler_.invalidate();
    if (pixels) {
        bands =
            scaler_.draw(picture_.data(), changedRows, pixels + layout_.pictureTop * pitch, pitch);
        drawDisplay(pixels, pitch, bands, layoutChanged, displayRects);
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);

    std::vector<SDL_Rect> rects;
    for (const RowBand& band : bands)
        rects.push_back({0, layout_.pictureTop + band.first, surface->w, band.count});
    rects.insert(rects.end(), displayRects.begin(), displayRects.end());
    if (canvas_ && !takesOurPixels(surface)) {
        for (SDL_Rect& rect : rects)
            SDL_BlitSurface(canvas_, &rect, surface, &rect);
    }
    if (everything) {
        // Above and below the picture and its band, the window is black.
        const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
        const int below = layout_.bandTop + layout_.bandHeight;
        const int end = std::max(layout_.pictureTop + layout_.pictureHeight, below);
        for (SDL_Rect rect : {SDL_Rect{0, 0, surface->w, layout_.pictureTop},
                              SDL_Rect{0, end, surface->w, surface->h - end}}) {
            if (rect.h > 0) {
                SDL_FillRect(surface, &rect, black);
                rects.push_back(rect);
            }
        }
    }
    if (layout_.bandHeight > 0 && (everything || bandDirty_)) {
        const SDL_Rect band = {0, layout_.bandTop, surface->w, layout_.bandHeight};
        band_.draw(surface, band, subtitle_, subtitleDim_);
        rects.push_back(band);
    }
    bandDirty_ = false;
    if (rects.empty())
        return;
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

bool ShowWindow::readBack(std::vector<uint8_t>& rgb, int& width, int& height) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface)
        return false;
    width = surface->w;
    height = surface->h;
    rgb.resize(static_cast<size_t>(width) * height * 3);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return false;
    const bool converted =
        SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch,
                          SDL_PIXELFORMAT_RGB24, rgb.data(), width * 3) == 0;
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return converted;
}

}  // namespace window
