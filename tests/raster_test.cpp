// drawSprite, drawWideSprite and fillRect: what lands in backBuffer, what is clipped, and that
// nothing outside the frame (or outside the sprite's own bytes) is touched.
#include "graphics/raster.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frame_fixture.h"

namespace kelvinos {
namespace {

using testing_support::BackBufferTest;
using testing_support::GuardedFrame;

using DrawSpriteTransparency = BackBufferTest;

// A sprite frame in a heap block of exactly width x height bytes, so that a read
// past its end trips AddressSanitizer. Every byte is non-zero and tells its
// row and column apart from its neighbours'.
struct SpriteFrame {
    SpriteFrame(int width, int height)
        : width(width),
          height(height),
          bytes(new uint8_t[width > 0 && height > 0 ? width * height : 0]) {
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; ++c)
                bytes[r * width + c] = pixel(c, r);
        }
    }
    static uint8_t pixel(int c, int r) { return static_cast<uint8_t>(1 + (r * 37 + c) % 255); }

    int width;
    int height;
    std::unique_ptr<uint8_t[]> bytes;
};

struct SpriteCase {
    std::string name;
    int x, y, width, height;
    // The part of the sprite that must appear: its columns and rows from
    // (sourceColumn, sourceRow), `columns` x `rows` of them, at screen (screenX, screenY).
    int sourceColumn, sourceRow, screenX, screenY, columns, rows;
};

class DrawSpriteTest : public BackBufferTest, public ::testing::WithParamInterface<SpriteCase> {};

// Only the part of the sprite that `k` says is visible, and the background elsewhere.
void expectVisiblePart(const GuardedFrame& frame, const SpriteCase& k, uint8_t background) {
    for (int py = 0; py < SCREEN_HEIGHT; ++py) {
        for (int px = 0; px < SCREEN_WIDTH; ++px) {
            const int c = px - k.screenX;
            const int r = py - k.screenY;
            const bool shown = c >= 0 && c < k.columns && r >= 0 && r < k.rows;
            const uint8_t expected =
                shown ? SpriteFrame::pixel(k.sourceColumn + c, k.sourceRow + r) : background;
            ASSERT_EQ(frame.at(px, py), expected) << "pixel (" << px << ", " << py << ")";
        }
    }
}

TEST_P(DrawSpriteTest, DrawsExactlyTheVisiblePartOfTheFrame) {
    const SpriteCase& k = GetParam();
    const SpriteFrame sprite(k.width, k.height);
    drawSprite(static_cast<int16_t>(k.x), static_cast<int16_t>(k.y), sprite.bytes.get(),
               static_cast<int16_t>(k.width), static_cast<int16_t>(k.height));
    expectVisiblePart(frame_, k, BACKGROUND);
}

// The same kept wide: rows WIDE_ROW bytes apart with their mask, in blocks of
// exactly that size. Sprites wider than that are not drawn this way.
TEST_P(DrawSpriteTest, KeptWideDrawsTheSameVisiblePart) {
    const SpriteCase& k = GetParam();
    if (k.width > WIDE_ROW)
        GTEST_SKIP() << "wider than a wide row";
    const SpriteFrame sprite(k.width, k.height);
    const int bytes = k.width > 0 && k.height > 0 ? WIDE_ROW * k.height : 0;
    const std::unique_ptr<uint8_t[]> pixels(new uint8_t[bytes]);
    const std::unique_ptr<uint8_t[]> mask(new uint8_t[bytes]);
    for (int i = 0; i < bytes; ++i) {
        const int c = i % WIDE_ROW;
        pixels[i] = c < k.width ? sprite.bytes[i / WIDE_ROW * k.width + c] : 0;
        mask[i] = pixels[i] != 0 ? 0xFF : 0;
    }
    drawWideSprite(static_cast<int16_t>(k.x), static_cast<int16_t>(k.y), pixels.get(), mask.get(),
                   static_cast<int16_t>(k.width), static_cast<int16_t>(k.height));
    expectVisiblePart(frame_, k, BACKGROUND);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, DrawSpriteTest,
    ::testing::Values(SpriteCase{"Inside", 100, 50, 10, 10, 0, 0, 100, 50, 10, 10},
                      SpriteCase{"PastLeftEdge", -5, 0, 10, 10, 5, 0, 0, 0, 5, 10},
                      SpriteCase{"PastBottomRightCorner", 315, 195, 10, 10, 0, 0, 315, 195, 5, 5},
                      SpriteCase{"PastTopLeftCorner", -3, -4, 10, 10, 3, 4, 0, 0, 7, 6},
                      SpriteCase{"OnlyTopRowOnLastLine", 0, 199, 10, 10, 0, 0, 0, 199, 10, 1},
                      SpriteCase{"BottleAtX300", 300, 188, 32, 7, 0, 0, 300, 188, 20, 7},
                      SpriteCase{"BottleAtX320", 320, 188, 32, 7, 0, 0, 0, 0, 0, 0},
                      SpriteCase{"BottleFarRight", 32767, 188, 32, 7, 0, 0, 0, 0, 0, 0},
                      SpriteCase{"JustAbove", 50, -7, 32, 7, 0, 0, 0, 0, 0, 0},
                      SpriteCase{"JustLeft", -10, 50, 10, 10, 0, 0, 0, 0, 0, 0},
                      SpriteCase{"FarAboveLeft", -32768, -32768, 10, 10, 0, 0, 0, 0, 0, 0},
                      SpriteCase{"FarAboveOnScreenColumns", 100, -6000, 10, 10, 0, 0, 0, 0, 0, 0},
                      SpriteCase{"JustBelow", 100, 200, 10, 10, 0, 0, 0, 0, 0, 0},
                      SpriteCase{"ZeroWidth", 100, 50, 0, 10, 0, 0, 0, 0, 0, 0},
                      SpriteCase{"ZeroHeight", 100, 50, 10, 0, 0, 0, 0, 0, 0, 0},
                      SpriteCase{"NegativeWidth", 100, 50, -5, 10, 0, 0, 0, 0, 0, 0},
                      SpriteCase{"NegativeHeight", 100, 50, 10, -1, 0, 0, 0, 0, 0, 0},
                      SpriteCase{"BothNegative", 100, 50, -10, -10, 0, 0, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<SpriteCase>& info) { return info.param.name; });

TEST_F(DrawSpriteTransparency, SkipsZeroBytesAndDrawsEveryOtherValue) {
    // A 10 x 10 frame: a checkerboard of 0 and 255.
    uint8_t sprite[100];
    for (int i = 0; i < 100; ++i)
        sprite[i] = ((i / 10 + i % 10) % 2 == 0) ? 255 : 0;
    drawSprite(20, 30, sprite, 10, 10);
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            EXPECT_EQ(frame_.at(20 + c, 30 + r), (r + c) % 2 == 0 ? 255 : BACKGROUND)
                << c << "," << r;
        }
    }

    // An all-zero frame leaves whatever is there, here the checkerboard.
    const GuardedFrame before = frame_;
    const uint8_t blank[100] = {};
    drawSprite(20, 30, blank, 10, 10);
    drawSprite(-5, 195, blank, 10, 10);
    EXPECT_TRUE(frame_.sameFrame(before));
}

TEST_F(DrawSpriteTransparency, AWideSpriteKeepsWhatItsMaskLeavesOut) {
    // A checkerboard over a frame already drawn with stripes, at the right
    // edge (a row has no room for all 16 bytes there) and inside: only the
    // checkerboard's own squares change, and nothing past its 10 columns.
    uint8_t stripes[100], board[16 * 10], mask[16 * 10];
    for (int i = 0; i < 100; ++i)
        stripes[i] = static_cast<uint8_t>(i % 10 < 5 ? 9 : 0);
    for (int i = 0; i < 16 * 10; ++i) {
        const int r = i / 16, c = i % 16;
        board[i] = c < 10 && (r + c) % 2 == 0 ? 200 : 0;
        mask[i] = board[i] != 0 ? 0xFF : 0;
    }
    for (const int x : {20, 310}) {
        drawSprite(static_cast<int16_t>(x), 30, stripes, 10, 10);
        drawWideSprite(static_cast<int16_t>(x), 30, board, mask, 10, 10);
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 16 && x + c < SCREEN_WIDTH; ++c) {
                const uint8_t under = c < 5 ? 9 : BACKGROUND;
                const uint8_t expected = c >= 10 ? BACKGROUND : (r + c) % 2 == 0 ? 200 : under;
                EXPECT_EQ(frame_.at(x + c, 30 + r), expected) << x << ": " << c << "," << r;
            }
        }
    }
}

struct RectCase {
    std::string name;
    int x0, y0, x1, y1;
    // The pixels that must change: x from left to right, y from top to bottom;
    // none when right < left.
    int left, top, right, bottom;
};

class FillRectTest : public BackBufferTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(FillRectTest, FillsExactlyTheRectangleInsideTheFrame) {
    const RectCase& k = GetParam();
    fillRect(static_cast<int16_t>(k.x0), static_cast<int16_t>(k.y0), static_cast<int16_t>(k.x1),
             static_cast<int16_t>(k.y1), 254);
    for (int py = 0; py < SCREEN_HEIGHT; ++py) {
        for (int px = 0; px < SCREEN_WIDTH; ++px) {
            const bool inside = px >= k.left && px <= k.right && py >= k.top && py <= k.bottom;
            ASSERT_EQ(frame_.at(px, py), inside ? 254 : BACKGROUND)
                << "pixel (" << px << ", " << py << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Corners, FillRectTest,
    ::testing::Values(RectCase{"SliderBar", 5, 170, 10, 188, 5, 170, 10, 188},
                      RectCase{"MarkedSliderBlock", 4, 175, 11, 183, 4, 175, 11, 183},
                      RectCase{"OnePixel", 319, 199, 319, 199, 319, 199, 319, 199},
                      RectCase{"RightBeforeLeft", 10, 170, 5, 188, 0, 0, -1, -1},
                      RectCase{"BottomAboveTop", 5, 188, 10, 170, 0, 0, -1, -1},
                      RectCase{"WholeFrame", 0, 0, 319, 199, 0, 0, 319, 199},
                      // Rectangles that reach outside the frame are clipped to it.
                      RectCase{"OverTopLeft", -5, -5, 3, 2, 0, 0, 3, 2},
                      RectCase{"OverBottomRight", 310, 195, 400, 300, 310, 195, 319, 199},
                      RectCase{"AllOfInt16", -32768, -32768, 32767, 32767, 0, 0, 319, 199},
                      RectCase{"WhollyLeftAbove", -20, -20, -1, -1, 0, 0, -1, -1},
                      RectCase{"WhollyRight", 320, 0, 330, 10, 0, 0, -1, -1},
                      RectCase{"WhollyBelow", 0, 200, 10, 32767, 0, 0, -1, -1}),
    [](const ::testing::TestParamInfo<RectCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kelvinos
