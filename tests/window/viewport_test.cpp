// The picture's place and scale in the window.
#include "frontends/window/viewport.h"

#include <gtest/gtest.h>

namespace window {
namespace {

TEST(Viewport, FourByThreeAsLargeAsFitsCentredWithTheLargestSharpScale) {
    struct Case {
        int outputWidth, outputHeight, maxScale;
        Viewport expected;
    };
    const Case cases[] = {
        // The default window: 3x sharp (960 x 600), then linear to 720 rows.
        {960, 720, 64, {0, 0, 960, 720, 3}},
        // Wider than 4:3: bars left and right.
        {1920, 1080, 64, {240, 0, 1440, 1080, 4}},
        {1000, 720, 64, {20, 0, 960, 720, 3}},
        // Taller: bars above and below.
        {960, 1000, 64, {0, 140, 960, 720, 3}},
        // Odd sizes round the picture down and the bars share the rest.
        {1101, 700, 64, {84, 0, 933, 700, 2}},
        // The logical size itself: no sharp upscale at all.
        {320, 240, 64, {0, 0, 320, 240, 1}},
        // Nearer twice than once (a small screen's window): twice, then shrunk.
        {612, 459, 64, {0, 0, 612, 459, 2}},
        {472, 354, 64, {0, 0, 472, 354, 1}},
        // Smaller than the picture: never below 1.
        {200, 150, 64, {0, 0, 200, 150, 1}},
        // A 4K screen whose renderer takes textures of at most 2,048 pixels.
        {3840, 2160, 6, {480, 0, 2880, 2160, 6}},
        {3840, 2160, 64, {480, 0, 2880, 2160, 9}},
    };
    for (const Case& c : cases) {
        const Viewport got = viewportFor(c.outputWidth, c.outputHeight, c.maxScale);
        SCOPED_TRACE(testing::Message() << c.outputWidth << " x " << c.outputHeight);
        EXPECT_EQ(got.x, c.expected.x);
        EXPECT_EQ(got.y, c.expected.y);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
        EXPECT_EQ(got.scale, c.expected.scale);
    }
}

TEST(Viewport, AnEmptyOutputGivesAnEmptyPicture) {
    for (const auto& [width, height] : {std::pair{0, 0}, std::pair{960, 0}, std::pair{0, 720}}) {
        const Viewport got = viewportFor(width, height, 64);
        EXPECT_EQ(got.width, 0);
        EXPECT_EQ(got.height, 0);
    }
}

}  // namespace
}  // namespace window
