// How the window is shared between the picture and, while subtitles are on,
// a band for them right below it: the picture as large as fits above the
// band, the two together centred in the window, so the text never lies over
// the show's 320 x 200.
#pragma once

#include "frontends/common/picture_shape.h"

namespace window {

struct WindowLayout {
    int pictureTop = 0;  // the rows the picture's scaler draws into, bars beside it included
    int pictureHeight = 0;
    int bandTop = 0;  // the subtitle band, as wide as the window; 0 rows when off
    int bandHeight = 0;
};

// A rectangle on the screen, in the window system's coordinates.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// How far a window's frame (title bar, edges) reaches beyond its contents.
struct FrameBorders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// Most window systems only know a window's frame once it is on the screen;
// until then, room for a title bar and thin edges.
inline constexpr FrameBorders ASSUMED_FRAME = {40, 8, 8, 8};

// The window's height for a picture of `pictureHeight` rows: the band's rows
// below it while subtitles are on.
int windowHeightFor(int pictureHeight, bool subtitles);

// Where the window opens: the picture at the largest whole multiple of
// 320 x 240 (4:3, every pixel the same block) whose window, frame and band
// included, fits the screen's `usable` area (its panels and docks left out);
// where not even twice 320 x 240 fits, the largest 4:3 picture that does,
// scaled sharply by a fraction, at least 320 x 240. The window and its frame
// centred in that area.
inline constexpr int BASE_PICTURE_WIDTH = frontend::SCREEN_WIDTH;
inline constexpr int BASE_PICTURE_HEIGHT = frontend::SHAPED_SCREEN_HEIGHT;
ScreenRect openingPlacement(const ScreenRect& usable, const FrameBorders& frame, bool subtitles);

// For a window of `width` x `height` pixels. The band takes a sixth of the
// height, or all the rows the picture leaves at the window's full width if
// that is more, at least MIN_BAND_HEIGHT rows (never more than a third).
inline constexpr int MIN_BAND_HEIGHT = 48;
WindowLayout layoutFor(int width, int height, bool subtitles);

}  // namespace window
