// The window shared between the picture and the subtitle band below it.
#include "frontends/window/window_layout.h"

#include <gtest/gtest.h>

#include "frontends/window/viewport.h"

namespace window {
namespace {

TEST(WindowLayout, TheBandSitsRightBelowTheWholePicture) {
    struct Case {
        int width, height;
        WindowLayout expected;
    };
    const Case cases[] = {
        // The default window with subtitles: the picture keeps its 960 x 720.
        {960, 864, {0, 720, 720, 144}},
        // Taller than that: picture and band centred together.
        {700, 900, {112, 525, 637, 150}},
        // Wider: the band takes its sixth, the picture shrinks to the rest.
        {1400, 500, {0, 417, 417, 83}},
        // The smallest window: the band has its least height.
        {320, 240, {0, 192, 192, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const WindowLayout got = layoutFor(c.width, c.height, true);
        EXPECT_EQ(got.pictureTop, c.expected.pictureTop);
        EXPECT_EQ(got.pictureHeight, c.expected.pictureHeight);
        EXPECT_EQ(got.bandTop, c.expected.bandTop);
        EXPECT_EQ(got.bandHeight, c.expected.bandHeight);
    }
}

TEST(WindowLayout, ThePictureNeverReachesIntoTheBand) {
    for (int width = 320; width <= 2000; width += 97) {
        for (int height = 240; height <= 1500; height += 61) {
            SCOPED_TRACE(testing::Message() << width << " x " << height);
            const WindowLayout layout = layoutFor(width, height, true);
            // Where the scaler puts the picture inside its rows.
            const Viewport picture = viewportFor(width, layout.pictureHeight, 1);
            EXPECT_LE(layout.pictureTop + picture.y + picture.height, layout.bandTop);
            EXPECT_GE(layout.bandHeight, MIN_BAND_HEIGHT);
            EXPECT_LE(layout.bandTop + layout.bandHeight, height);
            EXPECT_GE(layout.pictureTop, 0);
        }
    }
}

TEST(WindowLayout, WithoutSubtitlesThePictureHasTheWindow) {
    const WindowLayout layout = layoutFor(960, 720, false);
    EXPECT_EQ(layout.pictureTop, 0);
    EXPECT_EQ(layout.pictureHeight, 720);
    EXPECT_EQ(layout.bandHeight, 0);
    EXPECT_EQ(defaultWindowHeight(false), 720);
    EXPECT_EQ(defaultWindowHeight(true), 864);
}

}  // namespace
}  // namespace window
