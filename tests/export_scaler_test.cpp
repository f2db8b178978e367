// Exported picture sizes: whole-number scales and the 4:3 correction, with
// every source row repeated as evenly as the height allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontends/common/frame_scaler.h"

namespace {

// Renders a made-up picture through FrameScaler at five settings and checks both its row mapping
// and its pixels. Each SizeCase pairs a scale and aspect flag with the size they must give, and
// the parameterised test runs once per case. The mapping is checked first: order, evenness and the
// inverse lookup. The pixel check then leans on sourceRow for the rows it expects, so it only
// means something once the mapping holds.
struct SizeCase {
    int scale;
    bool aspect;
    int width;
    int height;
};

class FrameScalerSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FrameScalerSize, RowsRepeatEvenlyInOrder) {
    const SizeCase& c = GetParam();
    const frontend::FrameScaler scaler({c.scale, c.aspect});
    EXPECT_EQ(scaler.width(), c.width);
    EXPECT_EQ(scaler.height(), c.height);

    // One counter per source row. A row the scaler skips stays at 0, which the minimum below
    // brings to light.
    std::vector<int> repeats(200, 0);
    for (int y = 0; y < scaler.height(); ++y) {
        if (y > 0) {
            EXPECT_LE(scaler.sourceRow(y - 1), scaler.sourceRow(y));
        }
        ++repeats[static_cast<size_t>(scaler.sourceRow(y))];
        // firstOutputRow goes the other way from sourceRow: the first output row of a source row
        // cannot lie below an output row that shows it.
        EXPECT_LE(scaler.firstOutputRow(scaler.sourceRow(y)), y);
    }
    const auto [fewest, most] = std::minmax_element(repeats.begin(), repeats.end());
    // Integer division gives the fewest repeats. At height 720 that is 3, with 120 of the 200 rows
    // shown a fourth time; at height 600 every row is shown exactly 3 times.
    EXPECT_EQ(*fewest, c.height / 200);
    EXPECT_LE(*most - *fewest, 1);
    // Row 200 is one past the last source row, so its answer is the end of the picture.
    EXPECT_EQ(scaler.firstOutputRow(200), scaler.height());

    // A picture whose pixels name their own position comes out nearest-neighbour.
    std::vector<uint8_t> source(320 * 200 * 2);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            // The column wraps at 256, so column 300 is stored as 44; the expected value below
            // goes through the same cast. Rows stay under 200 and fit in a byte.
            source[(y * 320 + x) * 2] = static_cast<uint8_t>(x);
            source[(y * 320 + x) * 2 + 1] = static_cast<uint8_t>(y);
        }
    }
    std::vector<uint8_t> out;
    scaler.scale(source.data(), 2, out);
    ASSERT_EQ(out.size(), static_cast<size_t>(c.width) * c.height * 2);
    // Steps of 7 and 13 sample the picture instead of asserting on each pixel, and share no factor
    // with the scales 3 and 4, so different positions within an enlarged pixel get tested.
    for (int y = 0; y < c.height; y += 7) {
        for (int x = 0; x < c.width; x += 13) {
            ASSERT_EQ(out[(static_cast<size_t>(y) * c.width + x) * 2],
                      static_cast<uint8_t>(x / c.scale));
            ASSERT_EQ(out[(static_cast<size_t>(y) * c.width + x) * 2 + 1], scaler.sourceRow(y));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FrameScalerSize,
    ::testing::Values(SizeCase{1, false, 320, 200}, SizeCase{1, true, 320, 240},
                      SizeCase{3, false, 960, 600}, SizeCase{3, true, 960, 720},
                      SizeCase{4, true, 1280, 960}),
    [](const ::testing::TestParamInfo<SizeCase>& info) {
        // Test names must be unique and free of punctuation; scale and shape together give names
        // such as Scale3WithAspect.
        const SizeCase& c = info.param;
        return "Scale" + std::to_string(c.scale) + (c.aspect ? "WithAspect" : "Square");
    });

}  // namespace
