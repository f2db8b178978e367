#include "frontends/window/window_layout.h"

#include <algorithm>

#include "frontends/window/viewport.h"

namespace window {

namespace {

constexpr int BAND_SHARE = 6;  // the band's part of the window's height: 1 / BAND_SHARE

// A window taller than the picture needs at its full width gives the rows to
// spare to the band, where they make the text larger rather than bars.
int bandHeightFor(int width, int height) {
    const int spare = height - width * 3 / 4;
    return std::min(std::max({height / BAND_SHARE, MIN_BAND_HEIGHT, spare}), height / 3);
}

}  // namespace

int windowHeightFor(int pictureHeight, bool subtitles) {
    if (!subtitles)
        return pictureHeight;
    // The band's sixth on top of the picture's full height.
    return pictureHeight * BAND_SHARE / (BAND_SHARE - 1);
}

ScreenRect openingPlacement(const ScreenRect& usable, const FrameBorders& frame, bool subtitles) {
    const int roomWidth = usable.width - frame.left - frame.right;
    const int roomHeight = usable.height - frame.top - frame.bottom;
    int scale = 1;
    while (BASE_PICTURE_WIDTH * (scale + 1) <= roomWidth &&
           windowHeightFor(BASE_PICTURE_HEIGHT * (scale + 1), subtitles) <= roomHeight)
        ++scale;
    ScreenRect window;
    window.width = BASE_PICTURE_WIDTH * scale;
    window.height = windowHeightFor(BASE_PICTURE_HEIGHT * scale, subtitles);
    if (scale == 1) {
        // No room for twice the picture: rather than the picture at its own
        // size, the largest 4:3 one (in steps of 4 x 3) that fits with its band.
        for (int width = std::min(roomWidth, 2 * BASE_PICTURE_WIDTH) / 4 * 4;
             width > BASE_PICTURE_WIDTH; width -= 4) {
            if (windowHeightFor(width * 3 / 4, subtitles) <= roomHeight) {
                window.width = width;
                window.height = windowHeightFor(width * 3 / 4, subtitles);
                break;
            }
        }
    }
    // The frame centred; where even the smallest window is too big, its
    // title bar stays on the screen, where it can be taken hold of.
    const int outerWidth = window.width + frame.left + frame.right;
    const int outerHeight = window.height + frame.top + frame.bottom;
    window.x = usable.x + std::max((usable.width - outerWidth) / 2, 0) + frame.left;
    window.y = usable.y + std::max((usable.height - outerHeight) / 2, 0) + frame.top;
    return window;
}

WindowLayout layoutFor(int width, int height, bool subtitles) {
    WindowLayout layout;
    if (!subtitles || width <= 0 || height <= 0) {
        layout.pictureHeight = std::max(height, 0);
        return layout;
    }
    layout.bandHeight = bandHeightFor(width, height);
    const Viewport picture = viewportFor(width, height - layout.bandHeight, 1);
    layout.pictureTop = (height - picture.height - layout.bandHeight) / 2;
    layout.pictureHeight = picture.height;
    layout.bandTop = layout.pictureTop + picture.height;
    return layout;
}

}  // namespace window
