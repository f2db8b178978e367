// The request for a bigger terminal reads whole at any size, inside the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "frontends/terminal/too_small_message.h"

namespace {

struct Placed {
    int row, column;  // from 1, as the cursor escapes count
    std::string text;
};

// The lines of a message, where they were put.
std::vector<Placed> linesOf(const std::string& bytes) {
    // Attributes are reset before the screen is cleared, and both must come before any text. The
    // loop below skips these two escapes, as neither has a second number.
    EXPECT_EQ(bytes.rfind("\x1b[0m\x1b[2J", 0), 0u);
    std::vector<Placed> lines;
    // Each line is ESC [ row ; column H, then its text up to the next escape.
    size_t at = 0;
    while ((at = bytes.find("\x1b[", at)) != std::string::npos) {
        at += 2;
        int row = 0;
        int column = 0;
        int used = 0;
        // sscanf() does not count %n in its result, so 2 only means that both numbers were read.
        // The count is stored only if the H matched too, so an escape with two numbers but another
        // final letter leaves it 0.
        if (std::sscanf(bytes.c_str() + at, "%d;%dH%n", &row, &column, &used) != 2 || used == 0)
            continue;
        at += static_cast<size_t>(used);
        // After the last line find() gives npos, which min() turns into the end of the message.
        const size_t end = std::min(bytes.find('\x1b', at), bytes.size());
        lines.push_back({row, column, bytes.substr(at, end - at)});
        at = end;
    }
    return lines;
}

// A space stands for each line break, so a wrapped request compares equal to the same words on one
// line.
std::string joined(const std::vector<Placed>& lines) {
    std::string text;
    for (const Placed& line : lines)
        text += (text.empty() ? "" : " ") + line.text;
    return text;
}

TEST(TerminalTooSmall, TheRequestFitsEverySize) {
    struct Case {
        int columns, rows;
        const char* reads;
    };
    // The wording shrinks once it cannot be wrapped into the rows. In 12 columns the full request
    // takes 4 rows, so 3 rows get the shorter "Need at least 40 x 12"; that takes 3, so 2 rows get
    // "Need 40 x 12". Below 5 columns even "40x12" is cut.
    const Case cases[] = {
        {39, 11, "Make the terminal at least 40 x 12"},
        {20, 6, "Make the terminal at least 40 x 12"},
        {12, 3, "Need at least 40 x 12"},
        {12, 2, "Need 40 x 12"},
        {8, 2, "Need 40 x 12"},
        {7, 1, "40 x 12"},
        {5, 1, "40x12"},
        {3, 1, "40x"},
        {1, 1, "4"},
    };
    for (const Case& c : cases) {
        const std::vector<Placed> lines = linesOf(terminal::tooSmallMessage(c.columns, c.rows));
        EXPECT_EQ(joined(lines), c.reads) << c.columns << " x " << c.rows;
        for (const Placed& line : lines) {
            EXPECT_GE(line.row, 1);
            EXPECT_LE(line.row, c.rows);
            EXPECT_GE(line.column, 1);
            // Columns count from 1, so the last one used is start + length - 1: a single character
            // in column 1 ends in column 1.
            EXPECT_LE(line.column + static_cast<int>(line.text.size()) - 1, c.columns)
                << "\"" << line.text << "\" at " << c.columns << " x " << c.rows;
        }
    }
}

TEST(TerminalTooSmall, WrapsBetweenWordsAndCentres) {
    const std::vector<Placed> lines = linesOf(terminal::tooSmallMessage(20, 6));
    ASSERT_EQ(lines.size(), 2u);
    // "Make the terminal at" has 20 characters and would just fit, yet the break comes before
    // "at"; this pins where the text is broken, not only that it fits.
    EXPECT_EQ(lines[0].text, "Make the terminal");
    EXPECT_EQ(lines[1].text, "at least 40 x 12");
    // Two lines in six rows: (6 - 2) / 2 + 1 = 3.
    EXPECT_EQ(lines[0].row, 3);
    EXPECT_EQ(lines[1].row, 4);
    EXPECT_EQ(lines[0].column, 2);  // (20 - 17) / 2 + 1
    EXPECT_EQ(lines[1].column, 3);  // (20 - 16) / 2 + 1
}

}  // namespace
