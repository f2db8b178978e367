// The walker crowd: the generator, the placement and its falling walkers'
// arrival frames, one step of motion over small scenery fixtures, and drawing.
#include "walkers/walkers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "driver/show_entry.h"
#include "frame_fixture.h"
#include "walkers/random.h"

namespace kelvinos {
namespace {

using testing_support::GuardedFrame;

// Scenery pixels just below and at the ground threshold, and what lies around
// the picture: solid, so a probe that reads outside the picture would find ground.
constexpr uint8_t AIR = SOLID_INDEX - 1;
constexpr uint8_t GROUND = SOLID_INDEX;
constexpr uint8_t OUTSIDE_PICTURE = 255;
constexpr uint8_t NOT_DRAWN = 7;

using Fields = std::array<int, 6>;  // state, frame, dx, dy, x, y
Fields fields(const Walker& w) {
    return {w.state, w.frame, w.dx, w.dy, w.x, w.y};
}
Walker walker(Fields f) {
    return {static_cast<int16_t>(f[0]), static_cast<int16_t>(f[1]), static_cast<int16_t>(f[2]),
            static_cast<int16_t>(f[3]), static_cast<int16_t>(f[4]), static_cast<int16_t>(f[5])};
}

// Makes the scenery rectangle (x0..x1, y0..y1), corners included, ground.
void ground(GuardedFrame& scene, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x)
            scene.at(x, y) = GROUND;
    }
}

// Sheet byte of frame f, row r (any column): tells frame and row apart when drawn.
uint8_t sheetPixel(int f, int r) {
    return static_cast<uint8_t>(1 + 10 * f + r);
}

// Points the crowd's globals at the test's own scenery, back buffer, records
// and sheet, and gives the generator its start value.
class CrowdTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int f = 0; f < 10; ++f) {
            for (int r = 0; r < 10; ++r)
                std::memset(&sheet_[100 * f + 10 * r], sheetPixel(f, r), 10);
        }
        resetShow();
        sceneImage = scene_.frame();
        backBuffer = back_.frame();
        walkers = records_.data();
        walkerSheet = sheet_.get();
    }
    void TearDown() override {
        EXPECT_TRUE(back_.guardsIntact()) << "a byte outside backBuffer was written";
        resetShow();
    }

    GuardedFrame scene_{AIR, OUTSIDE_PICTURE};
    GuardedFrame back_{NOT_DRAWN};
    std::array<Walker, WALKER_CAPACITY> records_{};
    // Exactly the sheet's size, so that a read past it trips AddressSanitizer.
    std::unique_ptr<uint8_t[]> sheet_{new uint8_t[WALKER_SHEET_BYTES]};
};

// --- Generator and placement ------------------------------------------------

TEST_F(CrowdTest, GeneratorGivesItsKnownSequence) {
    for (const int expected : {346, 130, 10982, 1090, 11656})
        EXPECT_EQ(nextRandom(), expected);
    // The state wraps at 32 bits.
    randomSeed = 0xFFFFFFFFu;
    EXPECT_EQ(nextRandom(), 32421);
}

TEST_F(CrowdTest, RandomBelowStaysInRange) {
    for (const int16_t n : {1, 2, 100, 32767}) {
        for (int i = 0; i < 2000; ++i) {
            const int16_t v = randomBelow(n);
            ASSERT_GE(v, 0) << "n = " << n;
            ASSERT_LT(v, n) << "n = " << n;
        }
    }
}

struct FallingStart {
    int index, state, dx, x, startY, arrivalFrame;
};

// Walkers 3 to 29 as placed from the generator's start value, and the frame
// (counted from 0) on which each one's y reaches -9, its bottom row on screen row 0.
const FallingStart FALLING_STARTS[] = {
    {3, 0, 1, 110, -6252, 2080},   {4, 0, 1, 113, -6237, 2075},   {5, 0, 1, 131, -6222, 2070},
    {6, 1, -1, 129, -6216, 2068},  {7, 1, -1, 204, -6201, 2063},  {8, 0, 1, 154, -6186, 2058},
    {9, 0, 1, 179, -6171, 2053},   {10, 1, -1, 114, -6156, 2048}, {11, 0, 1, 191, -6141, 2043},
    {12, 1, -1, 186, -6132, 2040}, {13, 1, -1, 205, -6117, 2035}, {14, 0, 1, 152, -6102, 2030},
    {15, 1, -1, 193, -6087, 2025}, {16, 1, -1, 191, -6072, 2020}, {17, 0, 1, 170, -6057, 2015},
    {18, 1, -1, 169, -6051, 2013}, {19, 1, -1, 182, -6036, 2008}, {20, 0, 1, 150, -6021, 2003},
    {21, 0, 1, 177, -6006, 1998},  {22, 0, 1, 159, -5991, 1993},  {23, 1, -1, 144, -5976, 1988},
    {24, 1, -1, 136, -5970, 1986}, {25, 0, 1, 152, -5955, 1981},  {26, 1, -1, 126, -5940, 1976},
    {27, 1, -1, 174, -5925, 1971}, {28, 1, -1, 110, -5910, 1966}, {29, 1, -1, 136, -5895, 1961},
};

TEST_F(CrowdTest, PlacementPutsThreeWalkersOnTheGroundAndTheRestFarAbove) {
    placeWalkers();
    EXPECT_EQ(fields(records_[0]), (Fields{0, 0, 1, 3, 146, 168}));
    EXPECT_EQ(fields(records_[1]), (Fields{0, 0, 1, 3, 154, 168}));
    EXPECT_EQ(fields(records_[2]), (Fields{0, 0, 1, 3, 162, 168}));
    for (const FallingStart& s : FALLING_STARTS) {
        EXPECT_EQ(fields(records_[s.index]), (Fields{s.state, 0, s.dx, 3, s.x, s.startY}))
            << "walker " << s.index;
    }
    for (int i = 3; i < WALKER_CAPACITY; ++i) {
        const Walker& w = records_[i];
        EXPECT_EQ(w.dx, 1 - 2 * w.state) << "walker " << i;
        EXPECT_TRUE(w.x >= 110 && w.x <= 209) << "walker " << i << " x " << w.x;
        EXPECT_EQ(w.y % 3, 0) << "walker " << i;
    }
    EXPECT_EQ(records_[30].y, -5886);
    EXPECT_EQ(records_[WALKER_CAPACITY - 1].y, -2205);

    // Two draws for each of records 3 to 299, and no more.
    uint32_t seed = 1;
    for (int i = 0; i < 2 * (WALKER_CAPACITY - 3); ++i)
        seed = seed * 0x015A4E35u + 1u;
    EXPECT_EQ(randomSeed, seed);
}

TEST_F(CrowdTest, FallingWalkersReachTheTopEdgeOnTheirFrames) {
    placeWalkers();
    std::vector<int> arrival(ACTIVE_WALKERS, -1);
    for (int frame = 0; frame <= 2100; ++frame) {
        std::memset(backBuffer, NOT_DRAWN, FRAME_BYTES);
        for (int16_t i = 3; i < ACTIVE_WALKERS; ++i) {
            updateWalker(i);
            if (records_[i].y == -9 && arrival[i] < 0)
                arrival[i] = frame;
        }
        if (frame == 1960) {
            // Nothing of the 27 has shown yet.
            const uint8_t* b = backBuffer;
            EXPECT_TRUE(std::all_of(b, b + FRAME_BYTES, [](uint8_t v) { return v == NOT_DRAWN; }));
        }
        if (frame == 1961) {
            // Walker 29 (x 136) shows the bottom row of its falling frame on row 0, alone.
            for (int x = 0; x < SCREEN_WIDTH; ++x) {
                EXPECT_EQ(back_.at(x, 0), x >= 136 && x <= 145 ? sheetPixel(8, 9) : NOT_DRAWN) << x;
            }
            EXPECT_EQ(back_.at(136, 1), NOT_DRAWN);
        }
    }
    for (const FallingStart& s : FALLING_STARTS) {
        EXPECT_EQ(arrival[s.index], s.arrivalFrame) << "walker " << s.index;
    }
}

// --- One step over scenery fixtures -------------------------------------------

struct After {
    int step;  // counted from 1
    int offset;
    Fields walker;
};

struct StepCase {
    std::string name;
    void (*scenery)(GuardedFrame&);
    Fields start;
    std::vector<After> expected;
};

class StepTest : public CrowdTest, public ::testing::WithParamInterface<StepCase> {};

// Runs the case on the guarded scenery (outside reads would find ground), then
// again on a copy in a block of exactly 64,000 bytes (outside reads trip
// AddressSanitizer).
TEST_P(StepTest, MovesAsExpected) {
    const StepCase& k = GetParam();
    k.scenery(scene_);
    std::unique_ptr<uint8_t[]> exactScene(new uint8_t[FRAME_BYTES]);
    std::memcpy(exactScene.get(), scene_.frame(), FRAME_BYTES);

    for (uint8_t* scene : {scene_.frame(), exactScene.get()}) {
        SCOPED_TRACE(scene == exactScene.get() ? "exact-size scenery" : "guarded scenery");
        sceneImage = scene;
        records_[0] = walker(k.start);
        int step = 0;
        for (const After& a : k.expected) {
            int offset = -1;
            while (step < a.step) {
                offset = stepWalker(0);
                ++step;
            }
            EXPECT_EQ(offset, a.offset) << "step " << a.step;
            EXPECT_EQ(fields(records_[0]), a.walker) << "step " << a.step;
        }
    }
}

// The fixtures. Unless a case says otherwise, the walker stands on a floor whose
// top row is 150 (its own rows 140..149); a sprite's column 6 leads going right,
// column 3 going left.
const StepCase STEP_CASES[] = {
    {"WalksRightCyclingFrames",
     [](GuardedFrame& s) { ground(s, 0, 150, 319, 199); },
     {0, 0, 1, 3, 100, 140},
     {{1, 100, {0, 1, 1, 3, 101, 140}},
      {2, 200, {0, 2, 1, 3, 102, 140}},
      {3, 300, {0, 3, 1, 3, 103, 140}},
      {4, 0, {0, 0, 1, 3, 104, 140}},
      {5, 100, {0, 1, 1, 3, 105, 140}}}},
    {"WalksLeftCyclingFrames",
     [](GuardedFrame& s) { ground(s, 0, 150, 319, 199); },
     {1, 0, -1, 3, 100, 140},
     {{1, 500, {1, 1, -1, 3, 99, 140}},
      {2, 600, {1, 2, -1, 3, 98, 140}},
      {3, 700, {1, 3, -1, 3, 97, 140}},
      {4, 400, {1, 0, -1, 3, 96, 140}}}},
    {"ClimbsAOnePixelStepGoingRight",
     [](GuardedFrame& s) {
         ground(s, 0, 150, 319, 199);
         ground(s, 120, 149, 319, 149);
     },
     {0, 0, 1, 3, 113, 140},
     {{1, 100, {0, 1, 1, 3, 114, 140}},
      {2, 200, {0, 2, 1, 3, 115, 139}},
      {3, 300, {0, 3, 1, 3, 116, 139}}}},
    {"ClimbsAOnePixelStepGoingLeft",
     [](GuardedFrame& s) {
         ground(s, 0, 150, 319, 199);
         ground(s, 0, 149, 100, 149);
     },
     {1, 0, -1, 3, 99, 140},
     {{2, 600, {1, 2, -1, 3, 97, 140}}, {3, 700, {1, 3, -1, 3, 96, 139}}}},
    {"TurnsAtATwoPixelWallGoingRight",
     [](GuardedFrame& s) {
         ground(s, 0, 150, 319, 199);
         ground(s, 120, 148, 319, 149);
     },
     {0, 0, 1, 3, 114, 140},
     // The new direction's sprite at the advanced frame, one pixel back.
     {{1, 500, {1, 1, -1, 3, 113, 140}}, {2, 600, {1, 2, -1, 3, 112, 140}}}},
    {"TurnsAtATwoPixelWallGoingLeft",
     [](GuardedFrame& s) {
         ground(s, 0, 150, 319, 199);
         ground(s, 0, 148, 100, 149);
     },
     {1, 0, -1, 3, 97, 140},
     {{1, 100, {0, 1, 1, 3, 98, 140}}, {2, 200, {0, 2, 1, 3, 99, 140}}}},
    {"WalksOffALedgeFallsThreeRowsAFrameAndLands",
     [](GuardedFrame& s) {
         ground(s, 0, 150, 119, 199);  // the ledge ends at column 119
         ground(s, 0, 159, 319, 199);  // the lower ground
     },
     {0, 0, 1, 3, 115, 140},
     // Ground under column 3 alone still holds it for two steps.
     {{2, 200, {0, 2, 1, 3, 117, 140}},
      {3, 800, {2, 0, 1, 3, 117, 143}},
      {4, 800, {2, 0, 1, 3, 117, 146}},
      {5, 800, {2, 0, 1, 3, 117, 149}},
      // The first walking step after landing shows animation frame 1.
      {6, 100, {0, 1, 1, 3, 118, 149}}}},
    {"FallsFacingLeft",
     [](GuardedFrame&) {},
     {1, 2, -1, 3, 100, 100},
     {{1, 800, {3, 0, -1, 3, 100, 103}}}},
    {"LandsOnePixelDeepAndClimbsOut",
     [](GuardedFrame& s) { ground(s, 0, 179, 319, 199); },
     {2, 0, 1, 3, 100, 167},
     {{1, 800, {2, 0, 1, 3, 100, 170}},
      {2, 100, {0, 1, 1, 3, 101, 169}},
      {3, 200, {0, 2, 1, 3, 102, 169}}}},
    {"LandsTwoRowsDeepAndTurnsOnEveryFrame",
     [](GuardedFrame& s) { ground(s, 0, 178, 319, 199); },
     {2, 0, 1, 3, 100, 167},
     {{1, 800, {2, 0, 1, 3, 100, 170}},
      {2, 500, {1, 1, -1, 3, 99, 170}},
      {3, 200, {0, 2, 1, 3, 100, 170}},
      {4, 700, {1, 3, -1, 3, 99, 170}},
      {5, 0, {0, 0, 1, 3, 100, 170}},
      {41, 0, {0, 0, 1, 3, 100, 170}}}},
    {"ParksAtX320",
     [](GuardedFrame& s) { ground(s, 0, 150, 319, 199); },
     {0, 0, 1, 3, 313, 140},
     // At x 314 the foot probe, past column 319, reads the floor's first pixel
     // on the next row: a one-pixel step, which the walker climbs.
     {{1, 100, {0, 1, 1, 3, 314, 140}},
      {2, 200, {0, 2, 1, 3, 315, 139}},
      {7, 300, {0, 3, 1, 3, 320, 139}},
      {8, 0, {0, 3, 1, 3, 320, 139}},
      {50, 0, {0, 3, 1, 3, 320, 139}}}},
    {"ParksAtXMinus10",
     [](GuardedFrame& s) {
         ground(s, 0, 150, 319, 199);
         // Left of column 0 the ground probes read the row above's last columns.
         ground(s, 310, 149, 319, 149);
     },
     {1, 0, -1, 3, -3, 140},
     {{4, 400, {1, 0, -1, 3, -7, 140}},
      {7, 700, {1, 3, -1, 3, -10, 140}},
      {8, 0, {1, 3, -1, 3, -10, 140}},
      {50, 0, {1, 3, -1, 3, -10, 140}}}},
    {"ParkedWalkerDropsTheFallingFlag",
     [](GuardedFrame& s) {
         ground(s, 0, 150, 319, 199);
         ground(s, 310, 149, 319, 149);
     },
     {3, 2, -1, 3, -10, 140},
     {{1, 0, {1, 2, -1, 3, -10, 140}}}},
    {"FallsAtX320WhereThereIsNoGroundAndSinks",
     [](GuardedFrame& s) {
         ground(s, 10, 150, 319, 150);
         // Row 151's columns 0, 1, 2, 4 and 5 are what x 317 to 319 stand on.
         for (const int x : {0, 1, 2, 4, 5})
             ground(s, x, 151, x, 151);
     },
     {0, 0, 1, 3, 316, 140},
     {{4, 0, {0, 0, 1, 3, 320, 140}},
      {5, 800, {2, 0, 1, 3, 320, 143}},
      {24, 800, {2, 0, 1, 3, 320, 200}},
      {25, 0, {2, 0, 1, 3, 320, 200}}}},
    {"SunkWalkerNeverChanges",
     [](GuardedFrame& s) { ground(s, 0, 0, 319, 199); },
     {3, 2, -1, 3, 100, 200},
     {{1, 0, {3, 2, -1, 3, 100, 200}}, {10, 0, {3, 2, -1, 3, 100, 200}}}},
    {"SunkFarBelowNeverChanges",
     [](GuardedFrame&) {},
     {0, 1, 1, 3, 5, 32767},
     {{1, 0, {0, 1, 1, 3, 5, 32767}}}},
    // Probes at the picture's edges: whatever lies outside reads as air.
    {"HighWalkerReadsNoScenery",
     [](GuardedFrame& s) { ground(s, 0, 0, 319, 199); },
     {0, 0, 1, 3, 100, -12},
     {{1, 800, {2, 0, 1, 3, 100, -9}}}},
    {"AtTopEdgeGroundProbesReadRow1",
     [](GuardedFrame& s) { ground(s, 0, 1, 319, 1); },
     {2, 0, 1, 3, 100, -9},
     {{1, 100, {0, 1, 1, 3, 101, -9}}}},
    {"AtTopEdgeKneeProbeAboveThePictureIsAir",
     [](GuardedFrame& s) { ground(s, 0, 0, 319, 1); },
     {0, 0, 1, 3, 100, -9},
     // Foot on row 0 solid, knee on row -1 air: a step, climbed; then too high
     // for ground probes, so it falls.
     {{1, 100, {0, 1, 1, 3, 101, -10}}, {2, 800, {2, 0, 1, 3, 101, -7}}}},
    {"AtTopLeftFootProbeBeforeThePictureIsAir",
     [](GuardedFrame& s) { ground(s, 0, 1, 319, 1); },
     {1, 0, -1, 3, -5, -9},
     {{1, 500, {1, 1, -1, 3, -6, -9}}}},
    {"OnTheLastRowAtTheRightEdgeGroundIsBeyondThePicture",
     [](GuardedFrame& s) { ground(s, 0, 199, 319, 199); },
     {0, 0, 1, 3, 318, 189},
     {{1, 800, {2, 0, 1, 3, 318, 192}},
      {4, 800, {2, 0, 1, 3, 318, 201}},
      {5, 0, {2, 0, 1, 3, 318, 201}}}},
    {"FallsOutThroughTheBottom",
     [](GuardedFrame&) {},
     {0, 1, 1, 3, 100, 185},
     {{2, 800, {2, 0, 1, 3, 100, 191}},
      {3, 800, {2, 0, 1, 3, 100, 194}},
      {5, 800, {2, 0, 1, 3, 100, 200}},
      {6, 0, {2, 0, 1, 3, 100, 200}}}},
};

INSTANTIATE_TEST_SUITE_P(Scenery, StepTest, ::testing::ValuesIn(STEP_CASES),
                         [](const ::testing::TestParamInfo<StepCase>& info) {
                             return info.param.name;
                         });

// --- Drawing ------------------------------------------------------------------

// The 10 x 10 window of backBuffer at (x, y) holds rows of sheet frame f; the
// rest of the frame is untouched.
void expectDrawnAlone(const GuardedFrame& back, int x, int y, int f) {
    for (int py = 0; py < SCREEN_HEIGHT; ++py) {
        for (int px = 0; px < SCREEN_WIDTH; ++px) {
            const bool inside = px >= x && px < x + 10 && py >= y && py < y + 10;
            ASSERT_EQ(back.at(px, py), inside ? sheetPixel(f, py - y) : NOT_DRAWN)
                << "pixel (" << px << ", " << py << ")";
        }
    }
}

TEST_F(CrowdTest, UpdateDrawsTheFrameOfTheStepAtTheNewPosition) {
    ground(scene_, 0, 150, 319, 199);
    ground(scene_, 120, 148, 319, 149);
    records_[4] = walker({0, 0, 1, 3, 114, 140});
    updateWalker(4);  // turns at the wall: left-walk frame 1 (sheet frame 5) at x 113
    expectDrawnAlone(back_, 113, 140, 5);
}

TEST_F(CrowdTest, UpdateDrawsNothingForWalkersOffTheScreen) {
    ground(scene_, 0, 150, 319, 199);
    records_[0] = walker({0, 3, 1, 3, 320, 139});   // parked at the right edge
    records_[1] = walker({1, 3, -1, 3, -10, 160});  // parked at the left edge
    records_[2] = walker({2, 0, 1, 3, 100, 200});   // sunk
    records_[3] = walker({2, 0, 1, 3, 100, -15});   // still high above
    for (int16_t i = 0; i < 4; ++i)
        updateWalker(i);
    const uint8_t* b = backBuffer;
    EXPECT_TRUE(std::all_of(b, b + FRAME_BYTES, [](uint8_t v) { return v == NOT_DRAWN; }));

    // One more frame and the high walker's bottom row shows on row 0.
    updateWalker(3);
    EXPECT_EQ(back_.at(100, 0), sheetPixel(8, 9));
    EXPECT_EQ(back_.at(109, 0), sheetPixel(8, 9));
    EXPECT_EQ(back_.at(110, 0), NOT_DRAWN);
    EXPECT_EQ(back_.at(100, 1), NOT_DRAWN);
}

}  // namespace
}  // namespace kelvinos
