// Subtitles in the terminal: rows kept below the picture, and the lines on them.
#include <gtest/gtest.h>

#include <string>

#include "frontends/terminal/picture_layout.h"
#include "frontends/terminal/subtitle_rows.h"

namespace {

using terminal::Layout;

TEST(TerminalSubtitles, RowsAreKeptRightBelowThePicture) {
    struct Case {
        int columns, rows, asked;
        int width, top, subtitleRows;
    };
    const Case cases[] = {
        {80, 24, 4, 53, 0, 4},      // the picture gives up rows to the subtitles
        {100, 100, 4, 100, 29, 4},  // room to spare: both centred together
        {80, 14, 4, 32, 0, 2},      // a small terminal keeps its picture's least rows
        {40, 12, 4, 32, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
        Layout layout;
        ASSERT_TRUE(terminal::fitPicture(c.columns, c.rows, layout, c.asked));
        EXPECT_EQ(layout.width, c.width);
        EXPECT_EQ(layout.top, c.top);
        EXPECT_EQ(layout.subtitleRows, c.subtitleRows);
        EXPECT_EQ(layout.subtitleTop(), layout.top + layout.cellRows());
        EXPECT_LE(layout.subtitleTop() + layout.subtitleRows, c.rows);
    }
}

TEST(TerminalSubtitles, LinesCentredOnClearedRows) {
    struct Case {
        const char* text;
        int rows, columns;
        const char* expected;
    };
    const Case cases[] = {
        // Every row is cleared; lines from the top, centred by characters, not bytes.
        {"N\u00e3o\nab", 3, 10,
         "\x1b[0m\x1b[6;1H\x1b[2K\x1b[3CN\u00e3o\x1b[7;1H\x1b[2K\x1b[4Cab\x1b[8;1H\x1b[2K"},
        // Nothing to say: the rows are only cleared.
        {"", 2, 10, "\x1b[0m\x1b[6;1H\x1b[2K\x1b[7;1H\x1b[2K"},
        // Too long for the width: cut, never inside a character; more lines than rows.
        {"\u00e1\u00e9\u00ed\u00f3\u00fa\nlost", 1, 3, "\x1b[0m\x1b[6;1H\x1b[2K\u00e1\u00e9\u00ed"},
        // A control byte cannot reach the terminal.
        {"a\x1b[2Jb", 1, 5, "\x1b[0m\x1b[6;1H\x1b[2Ka [2J"},
    };
    for (const Case& c : cases) {
        std::string out;
        terminal::encodeSubtitleRows(c.text, 5, c.rows, c.columns, out);
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

}  // namespace
