// Scaling the picture into the window: sharp, even rows, black bars, and only
// the rows that changed drawn again.
#include "frontends/window/picture_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace window {
namespace {

// Draws 320 x 200 pictures through PictureScaler into plain pixel buffers and compares single
// output pixels with what the picture should give there. A scaler has its output size set before
// the first draw, which covers the whole output; later draws return only the bands of rows they
// rewrote. Those partial draws rely on the buffer still holding the earlier result, so a test
// passes the same Output again or calls invalidate() first. A new scaler that draws the final
// picture whole is the reference for partial redraws.
constexpr uint32_t BLACK = 0xFF000000u;
constexpr uint32_t WHITE = 0xFFFFFFFFu;

// The filling colour is neither BLACK nor WHITE, so a pixel that was never written fails a
// comparison instead of passing for a bar. Rows lie without gaps, so the width is also the row
// length given to draw().
struct Output {
    int width, height;
    std::vector<uint32_t> pixels;
    Output(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0x12345678u) {}
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Lines one pixel thick, even ones black and odd ones white: any mixing of neighbours shows as
// grey. With byRow the lines run across, otherwise down.
std::vector<uint32_t> stripes(bool byRow) {
    std::vector<uint32_t> picture(320 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            picture[y * 320 + x] = ((byRow ? y : x) & 1) ? WHITE : BLACK;
    return picture;
}

// Names no changed rows, so the scaler has to find out for itself what differs from the last draw.
std::vector<RowBand> drawInto(PictureScaler& scaler, const std::vector<uint32_t>& picture,
                              Output& out) {
    return scaler.draw(picture.data(), out.pixels.data(), out.width);
}

TEST(PictureScaler, RowsAreEvenAndSharp) {
    // 200 rows into 720: 3.6 output rows a row. Nearest-neighbour alone makes
    // them 3 or 4 rows high; a linear filter alone smears each over many rows.
    PictureScaler scaler;
    scaler.setOutputSize(960, 720);
    Output out(960, 720);
    // Rows 0 and 199 are left out, so that the measured row has a black one on both sides.
    for (int y = 1; y < 199; ++y) {
        // Scaler and output live on from row to row: if the previous white row were not drawn
        // over, its height would be added to this one's and break the upper limit.
        std::vector<uint32_t> picture(320 * 200, BLACK);
        std::fill_n(picture.begin() + y * 320, 320, WHITE);
        drawInto(scaler, picture, out);
        double height = 0;
        int solid = 0;
        int blended = 0;
        for (int r = 0; r < 720; ++r) {
            const uint32_t pixel = out.at(0, r);
            // Grey counts as part of a row: three white rows and one of grey 153 give 3 + 153 /
            // 255 = 3.6.
            height += (pixel & 0xFF) / 255.0;
            solid += pixel == WHITE;
            blended += pixel != WHITE && pixel != BLACK;
        }
        EXPECT_GE(height, 3.45) << "row " << y;
        EXPECT_LE(height, 3.75) << "row " << y;
        EXPECT_GE(solid, 2) << "row " << y;
        EXPECT_LE(blended, 4) << "row " << y << ": two blended rows at most on each side";
    }
}

TEST(PictureScaler, AnIntegerWidthKeepsEveryColumnExact) {
    PictureScaler scaler;
    scaler.setOutputSize(960, 720);
    Output out(960, 720);
    drawInto(scaler, stripes(false), out);
    // 960 / 320 is 3, so output columns 0 to 2 show picture column 0 and columns 3 to 5 show
    // column 1. The top, an inner and the bottom row are tried because blending equal rows must
    // not change a colour.
    for (int r : {0, 100, 719})
        for (int c = 0; c < 960; ++c)
            ASSERT_EQ(out.at(c, r), ((c / 3) & 1) ? WHITE : BLACK) << c;
}

// From twice the picture's size up, where the sharp step does at least half.
TEST(PictureScaler, EveryPixelsCentreShowsItExactlyAtAnySize) {
    const std::vector<uint32_t> rows = stripes(true);
    const std::vector<uint32_t> columns = stripes(false);
    for (const auto& [width, height] :
         {std::pair{960, 720}, std::pair{1101, 700}, std::pair{640, 480}, std::pair{1920, 1080},
          std::pair{700, 1000}}) {
        PictureScaler scaler;
        scaler.setOutputSize(width, height);
        const Viewport view = scaler.viewport();
        for (const auto* picture : {&rows, &columns}) {
            Output out(width, height);
            drawInto(scaler, *picture, out);
            // The next picture goes into a new Output that holds nothing drawn so far, so the
            // scaler must not skip anything as already there.
            scaler.invalidate();
            for (int y = 0; y < 200; ++y) {
                for (int x = 0; x < 320; ++x) {
                    // Half a pixel is added before scaling to reach the centre. In a view 960 wide
                    // at x 0, pixel 1 gives 1.5 * 3 = 4.5, so column 4, the middle of columns 3 to
                    // 5.
                    const int cx = view.x + static_cast<int>((x + 0.5) * view.width / 320);
                    const int cy = view.y + static_cast<int>((y + 0.5) * view.height / 200);
                    ASSERT_EQ(out.at(cx, cy), (*picture)[y * 320 + x])
                        << width << " x " << height << ", pixel " << x << ", " << y;
                }
            }
        }
    }
}

// A small screen's window, 1.9 times the picture: no more than one blended
// column where two pixels meet, not a blur across all of them, and every
// pixel's centre its own colour but for a trace of its neighbour.
TEST(PictureScaler, BetweenOnceAndTwiceThePicturePixelsStaySharp) {
    PictureScaler scaler;
    scaler.setOutputSize(612, 459);
    const Viewport view = scaler.viewport();
    Output out(612, 459);
    drawInto(scaler, stripes(false), out);
    int blended = 0;
    for (int x = 0; x < 612; ++x)
        blended += out.at(x, 200) != BLACK && out.at(x, 200) != WHITE;
    // 320 columns meet at 319 borders, which allows one blended column for each.
    EXPECT_LE(blended, 319);
    for (int x = 0; x < 320; ++x) {
        const int cx = view.x + static_cast<int>((x + 0.5) * view.width / 320);
        // The picture is grey throughout, so the lowest byte stands for the whole colour.
        const int grey = static_cast<int>(out.at(cx, 200) & 0xFF);
        EXPECT_LE(std::abs(grey - ((x & 1) ? 255 : 0)), 8) << "pixel " << x;
    }
}

TEST(PictureScaler, BarsAreBlackAndTheFirstDrawCoversTheWholeOutput) {
    struct Case {
        int width, height;
        int left, top;  // the 960 x 720 picture's corner
    };
    // Both outputs have 40 columns or rows to spare, which makes two bars of 20.
    for (const Case& c : {Case{1000, 720, 20, 0}, Case{960, 760, 0, 20}}) {
        PictureScaler scaler;
        scaler.setOutputSize(c.width, c.height);
        Output out(c.width, c.height);
        const std::vector<uint32_t> white(320 * 200, WHITE);
        // The band counts the bars too: in the second case it has 760 rows, not the picture's 720.
        EXPECT_EQ(drawInto(scaler, white, out), (std::vector<RowBand>{{0, c.height}}));
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const bool inside =
                    x >= c.left && x < c.left + 960 && y >= c.top && y < c.top + 720;
                ASSERT_EQ(out.at(x, y), inside ? WHITE : BLACK) << x << ", " << y;
            }
        }
    }
}

TEST(PictureScaler, RedrawsOnlyTheRowsThatChanged) {
    PictureScaler scaler;
    scaler.setOutputSize(960, 720);
    Output out(960, 720);
    // Stripes running down make all rows alike, so blending between rows changes nothing until one
    // row differs.
    std::vector<uint32_t> picture = stripes(false);
    drawInto(scaler, picture, out);
    EXPECT_TRUE(drawInto(scaler, picture, out).empty()) << "nothing changed";

    // One pixel is enough to mark its row as changed. It was white before, as column 5 is odd.
    picture[100 * 320 + 5] = 0xFF336699u;
    const std::vector<RowBand> bands = drawInto(scaler, picture, out);
    ASSERT_EQ(bands.size(), 1u);
    // Row 100 covers output rows 360 to 363; the blended rows beside it change too.
    EXPECT_GE(bands[0].first, 358);
    // first + count is one past the band's last row, so row 364 is the last one allowed.
    EXPECT_LE(bands[0].first + bands[0].count, 365);
    EXPECT_LE(bands[0].count, 5);

    // The result is what drawing the new picture whole gives.
    PictureScaler fresh;
    fresh.setOutputSize(960, 720);
    Output whole(960, 720);
    drawInto(fresh, picture, whole);
    // Shows both that the skipped rows were still right and that the redrawn ones were blended
    // with the correct neighbours.
    EXPECT_EQ(out.pixels, whole.pixels);

    scaler.invalidate();
    EXPECT_EQ(drawInto(scaler, picture, out), (std::vector<RowBand>{{0, 720}}));
}

TEST(PictureScaler, RowsNamedChangedAreTheOnesDrawnAgain) {
    // At 1000 x 750 rows are blended: a changed row reaches the output rows
    // it shares with its neighbours, and only those.
    PictureScaler scaler;
    scaler.setOutputSize(1000, 750);
    Output out(1000, 750);
    std::vector<uint32_t> picture = stripes(true);
    PictureScaler::ChangedRows none{};
    EXPECT_EQ(scaler.draw(picture.data(), none, out.pixels.data(), out.width),
              (std::vector<RowBand>{{0, 750}}))
        << "the first draw is whole whatever it is told";
    EXPECT_TRUE(scaler.draw(picture.data(), none, out.pixels.data(), out.width).empty());

    PictureScaler::ChangedRows changed{};
    // The first and last rows have a neighbour on one side only. Rows 57 and 58 touch, so their
    // output rows must join: four changed rows, three bands.
    for (const int row : {0, 57, 58, 199}) {
        std::fill_n(picture.begin() + row * 320, 320, 0xFF336699u);
        changed[static_cast<size_t>(row)] = true;
    }
    const std::vector<RowBand> bands =
        scaler.draw(picture.data(), changed, out.pixels.data(), out.width);
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(bands[0].first, 0);
    EXPECT_EQ(bands.back().first + bands.back().count, 750);
    // At 3.75 output rows each, rows 57 and 58 reach from 213.75 to 221.25. That touches output
    // rows 213 to 221, nine in all.
    for (const RowBand& band : bands)
        EXPECT_LE(band.count, 10);

    PictureScaler fresh;
    fresh.setOutputSize(1000, 750);
    Output whole(1000, 750);
    drawInto(fresh, picture, whole);
    EXPECT_EQ(out.pixels, whole.pixels);
}

// The last argument is the second colour's share in 256ths. Equal colours must come back
// unchanged, or flat areas would shift in shade. At 128, 255 gives 127.5, rounded to 0x80; at 64,
// red keeps 191.25, so 0xBF, and blue gets 63.75, so 0x40.
TEST(PictureScaler, BlendingIsExactForEqualPixelsAndRoundsOtherwise) {
    EXPECT_EQ(blendPixels(0xFF123456u, 0xFF123456u, 77), 0xFF123456u);
    EXPECT_EQ(blendPixels(0xFF000000u, 0xFFFFFFFFu, 0), 0xFF000000u);
    EXPECT_EQ(blendPixels(0xFF000000u, 0xFFFFFFFFu, 128), 0xFF808080u);
    EXPECT_EQ(blendPixels(0xFFFF0000u, 0xFF0000FFu, 64), 0xFFBF0040u);
}

}  // namespace
}  // namespace window
