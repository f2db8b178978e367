// Where the picture goes on a terminal, and which pixels each cell shows.
#include <gtest/gtest.h>

#include <cstdlib>

#include "frontends/terminal/picture_layout.h"

namespace {

using terminal::Cell;
using terminal::Layout;
using terminal::Rgb;

// A cell holds two half-rows, one above the other, and a half-cell counts as square. For 80 x 24
// that is 48 half-rows, so the width is 48 * 4 / 3 = 64 and the left margin (80 - 64) / 2 = 8. For
// 41 x 40 the width limits: 41 * 3 / 4 = 30.75 rounds to 31 half-rows, which take 16 cell rows,
// and the top is (40 - 16) / 2 = 12.
TEST(TerminalLayout, FitsTheLargest4To3PictureCentred) {
    struct Case {
        int columns, rows;
        int width, halfRows, left, top;
    };
    const Case cases[] = {
        {160, 60, 160, 120, 0, 0},  // exactly 4:3 in half-cells
        {80, 24, 64, 48, 8, 0},     // the classic terminal: limited by its height
        {40, 12, 32, 24, 4, 0},     // the smallest accepted
        {200, 50, 133, 100, 33, 0},
        {100, 100, 100, 75, 0, 31},  // limited by its width: 38 cell rows, centred
        {41, 40, 41, 31, 0, 12},     // an odd number of half-rows
        {400, 150, 400, 300, 0, 0},  // more cells than pixels
    };
    for (const Case& c : cases) {
        Layout layout;
        ASSERT_TRUE(terminal::fitPicture(c.columns, c.rows, layout))
            << c.columns << " x " << c.rows;
        EXPECT_EQ(layout.width, c.width) << c.columns << " x " << c.rows;
        EXPECT_EQ(layout.halfRows, c.halfRows) << c.columns << " x " << c.rows;
        EXPECT_EQ(layout.left, c.left) << c.columns << " x " << c.rows;
        EXPECT_EQ(layout.top, c.top) << c.columns << " x " << c.rows;
    }
}

TEST(TerminalLayout, EverySizeGivesAPictureInsideKeepingTheShape) {
    // Both steps are odd, so odd and even sizes alternate and the halved margins are checked with
    // and without a remainder.
    for (int columns = terminal::MIN_COLUMNS; columns <= 300; columns += 7) {
        for (int rows = terminal::MIN_ROWS; rows <= 120; rows += 3) {
            Layout layout;
            ASSERT_TRUE(terminal::fitPicture(columns, rows, layout));
            SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
            EXPECT_LE(layout.left + layout.width, columns);
            EXPECT_LE(layout.top + layout.cellRows(), rows);
            EXPECT_EQ(layout.left, (columns - layout.width) / 2);
            EXPECT_EQ(layout.top, (rows - layout.cellRows()) / 2);
            // Rounding the height to the nearest half-row moves it by at most 1/2, which is 2
            // after multiplying by 4. At 41 columns: 4 * 31 - 3 * 41 = 1.
            EXPECT_LE(std::abs(4 * layout.halfRows - 3 * layout.width), 2);  // 4:3, rounded
            // As large as fits: either all columns, or one more would need more rows.
            EXPECT_TRUE(layout.width == columns || 3 * (layout.width + 1) > 8 * rows);
        }
    }
}

TEST(TerminalLayout, RefusesTerminalsBelow40By12) {
    Layout layout;
    // Each limit refuses by itself: first too few columns with ample rows, then the reverse. The
    // width must still be 0 after all three refusals.
    EXPECT_FALSE(terminal::fitPicture(39, 60, layout));
    EXPECT_FALSE(terminal::fitPicture(160, 11, layout));
    EXPECT_FALSE(terminal::fitPicture(0, 0, layout));
    EXPECT_EQ(layout.width, 0);
}

TEST(TerminalLayout, SourceSpansCoverEveryColumnOnceAndSampleRowCentres) {
    // 200 rows are enough for even the widest case, as 400 columns need 300 half-rows or 150 rows,
    // so the picture is always as wide as the terminal.
    for (int columns : {40, 64, 133, 160, 320, 400}) {
        Layout layout;
        ASSERT_TRUE(terminal::fitPicture(columns, 200, layout));
        int next = 0;
        for (int c = 0; c < layout.width; ++c) {
            const terminal::SourceSpan span = terminal::sourceOf(layout, c, 0);
            // x1 is exclusive, and an empty span would leave a cell without a pixel to average. At
            // 400 columns, cell 0 would end at 320 / 400, which rounds down to 0, so its span has
            // to be widened to one pixel.
            EXPECT_LT(span.x0, span.x1);
            EXPECT_LE(span.x0, next);  // no source column skipped
            // Neighbouring spans may share one source column, which happens where the width does
            // not divide 320 or there are more cells than pixels.
            EXPECT_GE(span.x0, next - 1);
            next = span.x1;
        }
        EXPECT_EQ(next, 320) << columns;
    }
    Layout layout;
    ASSERT_TRUE(terminal::fitPicture(160, 60, layout));  // 120 half-rows of 5/3 source rows
    // The row is taken at the centre of the half-row, (2 * h + 1) * 200 / 240 rounded down:
    // half-row 1 gives 600 / 240 = 2, and half-row 119 gives 47800 / 240 = 199.
    EXPECT_EQ(terminal::sourceOf(layout, 0, 0).y, 0);
    EXPECT_EQ(terminal::sourceOf(layout, 0, 1).y, 2);
    EXPECT_EQ(terminal::sourceOf(layout, 0, 2).y, 4);
    EXPECT_EQ(terminal::sourceOf(layout, 0, 119).y, 199);
    EXPECT_EQ(terminal::sourceOf(layout, 5, 0).x0, 10);
    EXPECT_EQ(terminal::sourceOf(layout, 5, 0).x1, 12);
}

// Columns alternate white and black; green is the row number, blue the column / 2.
frontend::Picture stripes() {
    frontend::Picture picture{};
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            uint8_t* p = &picture[(y * 320 + x) * 3];
            p[0] = x % 2 == 0 ? 255 : 0;
            p[1] = static_cast<uint8_t>(y);
            // Halving keeps the value within a byte, 159 at most. It also gives both pixels of a
            // pair the same blue, so at 160 columns a cell's blue is its own column number.
            p[2] = static_cast<uint8_t>(x / 2);
        }
    }
    return picture;
}

TEST(TerminalLayout, CellsAverageTheirColumnsAndTakeTheRowUnderEachHalf) {
    Layout layout;
    ASSERT_TRUE(terminal::fitPicture(160, 60, layout));
    terminal::CellGrid grid;
    terminal::sampleCells(stripes(), layout, grid);
    ASSERT_EQ(grid.width, 160);
    ASSERT_EQ(grid.height, 60);
    // Each cell averages one white and one black column: 127.5, rounded up to 128. Cell row 1
    // holds half-rows 2 and 3, whose centres fall in source rows 4 and 5, hence the greens in the
    // second check.
    EXPECT_EQ(grid.at(0, 0), (Cell{{128, 0, 0}, {128, 2, 0}}));
    EXPECT_EQ(grid.at(7, 1), (Cell{{128, 4, 7}, {128, 5, 7}}));
    EXPECT_EQ(grid.at(159, 59), (Cell{{128, 197, 159}, {128, 199, 159}}));
}

TEST(TerminalLayout, AnOddLastHalfRowLeavesTheLowerHalfBlack) {
    Layout layout;
    ASSERT_TRUE(terminal::fitPicture(41, 40, layout));
    ASSERT_EQ(layout.halfRows, 31);
    terminal::CellGrid grid;
    terminal::sampleCells(stripes(), layout, grid);
    ASSERT_EQ(grid.height, 16);
    // Cell row 15 would hold half-rows 30 and 31, but the picture ends at 30. Every source row
    // except 0 has some green in this pattern, so a sampled row would show up here.
    EXPECT_EQ(grid.at(3, 15).bottom, Rgb{});
    EXPECT_EQ(grid.at(3, 15).top.g, 196);  // half-row 30: (61 * 200) / 62
}

TEST(TerminalLayout, MoreCellsThanPixelsRepeatPixels) {
    Layout layout;
    ASSERT_TRUE(terminal::fitPicture(400, 150, layout));
    terminal::CellGrid grid;
    terminal::sampleCells(stripes(), layout, grid);
    // Column 1 covers source x 0 alone (400 / 320 cells a pixel); column 2 x 1.
    EXPECT_EQ(grid.at(1, 0).top.r, 255);
    // Column 2 starts at 2 * 320 / 400 = 1.6, rounded down to 1, and ends before 2.4, rounded down
    // to 2. Columns 0 and 1 both show pixel 0, which is the repetition.
    EXPECT_EQ(grid.at(2, 0).top.r, 0);
}

}  // namespace
