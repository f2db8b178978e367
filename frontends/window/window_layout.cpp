#include "frontends/window/window_layout.h"

#include <algorithm>

#include "frontends/window/viewport.h"

namespace window {

namespace {

constexpr int BAND_SHARE = 6;  // the band's part of the window's height: 1 / BAND_SHARE

int bandHeightFor(int height) {
    return std::min(std::max(height / BAND_SHARE, MIN_BAND_HEIGHT), height / 3);
}

}  // namespace

int defaultWindowHeight(bool subtitles) {
    if (!subtitles)
        return DEFAULT_WINDOW_HEIGHT;
    // The band's sixth on top of the picture's full height.
    return DEFAULT_WINDOW_HEIGHT * BAND_SHARE / (BAND_SHARE - 1);
}

WindowLayout layoutFor(int width, int height, bool subtitles) {
    WindowLayout layout;
    if (!subtitles || width <= 0 || height <= 0) {
        layout.pictureHeight = std::max(height, 0);
        return layout;
    }
    layout.bandHeight = bandHeightFor(height);
    const Viewport picture = viewportFor(width, height - layout.bandHeight, 1);
    layout.pictureTop = (height - picture.height - layout.bandHeight) / 2;
    layout.pictureHeight = picture.height;
    layout.bandTop = layout.pictureTop + picture.height;
    return layout;
}

}  // namespace window
