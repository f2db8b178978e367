// The captions' overlay: a set of cues drawn once and laid over later frames
// leaves every pixel as drawing the cues straight into each frame does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "driver/show_entry.h"
#include "graphics/display.h"
#include "graphics/overlay.h"
#include "graphics/raster.h"
#include "script/caption_cue.h"

namespace {

using namespace kelvinos;

// Cues at the frame's edges and corners, an accent mark first, a centred line
// wider than the frame, two that overlap, on in turns so that the set changes.
const CaptionCue CUES[] = {
    {0, 9, -6, 0, "^Ed'ge", 251, 253},
    {0, 19, 300, 193, "Borda'", 252, 255},
    {5, 14, CENTRED, 96, "Uma linha centrada mais larga que a tela inteira", 252, 255},
    {10, 29, 100, 95, "Por ci~ma", 251, 252},
    {10, 29, 104, 99, "e por baixo", 253, 254},
    {25, 29, 316, -4, "~x", 251, 253},
};
const CaptionTable TABLE = {CUES, static_cast<int16_t>(sizeof CUES / sizeof CUES[0]), 0};

// A background that differs from pixel to pixel, so a pixel laid where none
// belongs, or left out, shows.
void paintBackground(std::vector<uint8_t>& frame, int clock) {
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint8_t>(i * 7 + i / 320 + clock);
}

class CaptionOverlay : public ::testing::Test {
  protected:
    void SetUp() override { resetShow(); }
    void TearDown() override { resetShow(); }

    // The frame at `clock` drawn straight, and through the overlay.
    std::vector<uint8_t> straight(int16_t clock) {
        overlayBlock = nullptr;
        return drawnAt(clock);
    }
    std::vector<uint8_t> laidOver(int16_t clock) {
        overlayBlock = block.data();
        return drawnAt(clock);
    }

    std::vector<uint8_t> drawnAt(int16_t clock) {
        paintBackground(frame, clock);
        backBuffer = frame.data();
        drawCaptionCues(TABLE, clock);
        return frame;
    }

    std::vector<uint8_t> frame = std::vector<uint8_t>(FRAME_BYTES);
    // Filled with ink, as a block fresh from the heap may be.
    std::vector<uint8_t> block = std::vector<uint8_t>(OVERLAY_BYTES, 0xFF);
};

TEST_F(CaptionOverlay, EveryFrameIsTheOneDrawnStraight) {
    for (int16_t clock = 0; clock <= 31; ++clock)
        EXPECT_TRUE(laidOver(clock) == straight(clock)) << "clock " << clock;
}

TEST_F(CaptionOverlay, ANewShowDrawsTheSetAfresh) {
    laidOver(12);
    // A new show may run on another font: what the last one drew into the
    // block (wiped here) is not laid over again.
    resetShow();
    std::fill(block.begin(), block.end(), 0);
    EXPECT_TRUE(laidOver(12) == straight(12));
}

// A frame may start from scenery with its captions already on it; whatever
// is then drawn over them (a sprite, a bar across them, things beside them)
// must leave the frame as drawing the captions last, straight, does.
class CaptionsOnTheScenery : public CaptionOverlay {
  protected:
    void SetUp() override {
        CaptionOverlay::SetUp();
        paintBackground(scenery, 3);
        sceneImage = scenery.data();
        backBuffer = frame.data();
    }

    // The frame at `clock` with things drawn under its captions: from the
    // scenery straight, or from the scenery the overlay gives.
    std::vector<uint8_t> composed(int16_t clock, bool throughOverlay) {
        overlayBlock = throughOverlay ? block.data() : nullptr;
        const uint8_t* const start =
            throughOverlay ? sceneryWithCaptions(&TABLE, clock) : sceneImage;
        std::copy_n(start, FRAME_BYTES, frame.begin());
        forgetRowsDrawn();
        static const uint8_t sprite[4 * 3] = {0, 9, 9, 0, 9, 0, 0, 9, 0, 9, 9, 0};
        drawSprite(static_cast<int16_t>(98 + clock), 94, sprite, 4, 3);
        fillRect(150, static_cast<int16_t>(90 + clock % 12), 170,
                 static_cast<int16_t>(91 + clock % 12), 7);
        fillRect(0, 150, 319, 151, 8);  // rows no caption reaches
        drawCaptionCues(TABLE, clock);
        return frame;
    }

    std::vector<uint8_t> scenery = std::vector<uint8_t>(FRAME_BYTES);
};

TEST_F(CaptionsOnTheScenery, EveryFrameIsTheOneDrawnStraight) {
    for (int16_t clock = 0; clock <= 31; ++clock) {
        const std::vector<uint8_t> expected = composed(clock, false);
        EXPECT_TRUE(composed(clock, true) == expected) << "clock " << clock;
    }
}

TEST_F(CaptionsOnTheScenery, StartsFromTheSceneryWhereNoCueIsOnOrThereIsNoBlock) {
    overlayBlock = block.data();
    EXPECT_EQ(sceneryWithCaptions(&TABLE, 30), sceneImage);
    EXPECT_EQ(sceneryWithCaptions(nullptr, 5), sceneImage);
    EXPECT_EQ(sceneryWithCaptions(&TABLE, 5), overlayPixels());
    overlayBlock = nullptr;
    EXPECT_EQ(sceneryWithCaptions(&TABLE, 5), sceneImage);
}

}  // namespace
