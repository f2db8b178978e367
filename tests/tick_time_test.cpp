// The show's time and shape in the units the front ends and the exports use.
#include "frontends/common/tick_time.h"

#include <gtest/gtest.h>

#include "frontends/common/picture_shape.h"

namespace {

// The show's clock in every unit an export or a player speaks, from the one
// rate of the timer: rounded to the nearest, never drifting over the show.
TEST(TickTime, FramesInMillisecondsAndHundredths) {
    const struct {
        long frame;
        int64_t millis;
        int64_t centiseconds;
    } cases[] = {{0, 0, 0},        {1, 55, 5},          {2, 110, 11},         {40, 2197, 220},
                 {150, 8239, 824}, {1620, 88979, 8898}, {2415, 132645, 13264}};
    for (const auto& c : cases) {
        EXPECT_EQ(frontend::frameMillis(c.frame), c.millis) << c.frame;
        EXPECT_EQ(frontend::frameCentiseconds(c.frame), c.centiseconds) << c.frame;
    }
    // The frame on the monitor at a time: the one that began last.
    EXPECT_EQ(frontend::frameAtMillis(0), 0);
    EXPECT_EQ(frontend::frameAtMillis(54), 0);
    EXPECT_EQ(frontend::frameAtMillis(55), 1);
    EXPECT_EQ(frontend::frameAtMillis(75'000), 1365);
    EXPECT_EQ(frontend::showClockText(frontend::frameMillis(2412)), "2:12.4");
    EXPECT_EQ(frontend::frameRateText(), "18.2065");
}

TEST(PictureShape, FourByThree) {
    EXPECT_EQ(frontend::SHAPED_SCREEN_HEIGHT, 240);
    EXPECT_EQ(frontend::shapedHeight(1440), 1080);
    EXPECT_EQ(frontend::shapedWidth(1080), 1440);
    EXPECT_TRUE(frontend::widerThanShape(1920, 1080));
    EXPECT_TRUE(frontend::widerThanShape(640, 480));
    EXPECT_FALSE(frontend::widerThanShape(640, 481));
}

}  // namespace
