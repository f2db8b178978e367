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
        // Taller than that: the band takes the rows the picture leaves, up to a
        // third, and the two are centred together.
        {700, 900, {37, 525, 562, 300}},
        {560, 640, {3, 420, 423, 213}},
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
    EXPECT_EQ(windowHeightFor(720, false), 720);
    EXPECT_EQ(windowHeightFor(720, true), 864);
}

TEST(WindowPlacement, TheLargestPictureThatFitsFrameBandAndAllCentredInTheUsableArea) {
    struct Case {
        const char* screen;
        ScreenRect usable;
        FrameBorders frame;
        bool subtitles;
        ScreenRect expected;
    };
    const FrameBorders none = {0, 0, 0, 0};
    const Case cases[] = {
        // 3 x 240 and a title bar do not fit 600 rows.
        {"1024 x 600", {0, 0, 1024, 600}, ASSUMED_FRAME, false, {192, 76, 640, 480}},
        {"1920 x 1080", {0, 0, 1920, 1080}, ASSUMED_FRAME, false, {320, 76, 1280, 960}},
        // A panel at the top: 720 rows and the frame no longer fit under it.
        {"1366 x 768, 32-row panel",
         {0, 32, 1366, 736},
         ASSUMED_FRAME,
         false,
         {363, 176, 640, 480}},
        // 1280 columns are a 4 x picture but leave no room for the edges.
        {"1280 x 1024", {0, 0, 1280, 1024}, ASSUMED_FRAME, false, {160, 168, 960, 720}},
        {"1280 x 960, no frame", {0, 0, 1280, 960}, none, false, {0, 0, 1280, 960}},
        // The band's rows count: 4 x with the band is 1152 rows.
        {"1920 x 1080, subtitles", {0, 0, 1920, 1080}, ASSUMED_FRAME, true, {480, 124, 960, 864}},
        {"second screen", {1920, 0, 1024, 600}, {30, 4, 4, 4}, false, {2112, 73, 640, 480}},
        // No room for twice the picture with the band: the largest 4:3 picture
        // that fits with it, not 320 x 240 (612 x 459 and 91 rows of band).
        {"1024 x 600, subtitles", {0, 0, 1024, 600}, ASSUMED_FRAME, true, {206, 41, 612, 550}},
        {"800 x 600, subtitles", {0, 0, 800, 600}, ASSUMED_FRAME, true, {94, 41, 612, 550}},
        {"640 x 480", {0, 0, 640, 480}, ASSUMED_FRAME, false, {32, 40, 576, 432}},
        // Smaller than the smallest window: 320 x 240 still, its title bar on the screen.
        {"300 x 200", {0, 0, 300, 200}, ASSUMED_FRAME, false, {8, 40, 320, 240}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        const ScreenRect got = openingPlacement(c.usable, c.frame, c.subtitles);
        EXPECT_EQ(got.x, c.expected.x);
        EXPECT_EQ(got.y, c.expected.y);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
        // The picture keeps its whole 4:3 beside the band.
        const WindowLayout layout = layoutFor(got.width, got.height, c.subtitles);
        const Viewport picture = viewportFor(got.width, layout.pictureHeight, 1);
        EXPECT_GE(picture.width, got.width - 1);
    }
}

}  // namespace
}  // namespace window
