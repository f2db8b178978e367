// How the window is shared between the picture and, while subtitles are on,
// a band for them right below it: the picture as large as fits above the
// band, the two together centred in the window, so the text never lies over
// the show's 320 x 200.
#pragma once

namespace window {

struct WindowLayout {
    int pictureTop = 0;  // the rows the picture's scaler draws into, bars beside it included
    int pictureHeight = 0;
    int bandTop = 0;  // the subtitle band, as wide as the window; 0 rows when off
    int bandHeight = 0;
};

// The window's size when it opens: 960 x 720 (the picture three times, 4:3),
// and the band's rows below that while subtitles are on.
inline constexpr int DEFAULT_WINDOW_WIDTH = 960;
inline constexpr int DEFAULT_WINDOW_HEIGHT = 720;
int defaultWindowHeight(bool subtitles);

// For a window of `width` x `height` pixels. The band takes a sixth of the
// height, at least MIN_BAND_HEIGHT rows (never more than a third).
inline constexpr int MIN_BAND_HEIGHT = 48;
WindowLayout layoutFor(int width, int height, bool subtitles);

}  // namespace window
