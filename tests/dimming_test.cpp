// The end of the show dims every palette byte by 0.95, truncated.
#include <gtest/gtest.h>

#include "driver/show.h"

namespace {

TEST(Dimming, MatchesTheExactProductWithTheDoubleNearestPointNineFive) {
    // The product of a byte and a double is exact in long double's 64-bit mantissa.
    const long double factor = kelvinos::FADE_FACTOR;
    for (int c = 0; c <= 255; ++c) {
        const auto exact = static_cast<int>(static_cast<long double>(c) * factor);
        EXPECT_EQ(kelvinos::dimComponent(static_cast<uint8_t>(c)), exact) << "c = " << c;
    }
}

TEST(Dimming, WorkedValues) {
    const int cases[][2] = {{0, 0}, {1, 0}, {19, 18}, {20, 18}, {40, 37}, {60, 56}, {63, 59}};
    for (const auto& [c, dimmed] : cases)
        EXPECT_EQ(kelvinos::dimComponent(c), dimmed) << "c = " << c;
}

TEST(Dimming, FifteenStepsFromFullBrightness) {
    const int expected[15] = {59, 56, 53, 50, 47, 44, 41, 38, 36, 34, 32, 30, 28, 26, 24};
    uint8_t c = 63;
    for (int step = 0; step < 15; ++step) {
        c = kelvinos::dimComponent(c);
        EXPECT_EQ(c, expected[step]) << "step " << step + 1;
    }
}

}  // namespace
