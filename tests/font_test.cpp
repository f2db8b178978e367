// The ROM font: the table the build makes from platform/emulated/rom-font.txt, the text
// format both ways, and glyphs shaped so that the captions' accent rule sets
// the marks neatly over the letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc.h"
#include "tools/rom_font_format.h"

namespace {

// Checks the built-in font table against its text source, the text format's reader and writer, and
// the shapes of the glyphs. A table holds 8 bytes a character code, one for each row from the top,
// with 0x80 as the leftmost pixel. Most tests start from a copy of the built-in table made here,
// which they can change freely, and parse text through a string stream. The last test turns glyphs
// into sets of pixel positions, so that an accent and a letter can be compared in one coordinate
// system.
romfont::Table romTable() {
    romfont::Table table{};
    std::copy(pc::romFont, pc::romFont + pc::ROM_FONT_BYTES, table.begin());
    return table;
}

bool parse(const std::string& text, romfont::Table& table, std::string& error) {
    std::istringstream in(text);
    return romfont::parseFont(in, table, error);
}

// Looks at all 8 rows of the code; a single set bit makes the glyph count as drawn.
bool blank(const romfont::Table& table, int code) {
    for (int row = 0; row < 8; ++row)
        if (table[code * 8 + row] != 0)
            return false;
    return true;
}

TEST(RomFont, IsTheTableOfTheFontText) {
    std::ifstream in(std::string(KELVINOS_SOURCE_DIR) + "/platform/emulated/rom-font.txt");
    ASSERT_TRUE(in);
    romfont::Table table{};
    std::string error;
    ASSERT_TRUE(romfont::parseFont(in, table, error)) << error;
    EXPECT_EQ(table, romTable());
}

TEST(RomFont, DrawsEveryPrintableCharacterButTheSpace) {
    const romfont::Table table = romTable();
    EXPECT_TRUE(blank(table, ' '));
    // A set keeps equal glyphs once, so its size shows whether two codes look alike.
    std::set<std::vector<uint8_t>> shapes;
    for (int code = 33; code <= 126; ++code) {
        EXPECT_FALSE(blank(table, code))
            << "code " << code << " '" << static_cast<char>(code) << "'";
        shapes.insert(std::vector<uint8_t>(table.begin() + code * 8, table.begin() + code * 8 + 8));
    }
    // Codes 33 to 126 are 94 characters; one pair with the same 8 rows would leave 93.
    EXPECT_EQ(shapes.size(), 94u) << "two printable characters share a glyph";
}

TEST(RomFont, RoundTripsThroughTheTextFormat) {
    romfont::Table table = romTable();
    table[0] = 0x81;  // a code below 32 with ink, and one with every bit
    table[127 * 8 + 7] = 0xFF;
    romfont::Table back{};
    std::string error;
    ASSERT_TRUE(parse(romfont::formatFont(table), back, error)) << error;
    EXPECT_EQ(back, table);
}

TEST(RomFont, ReadsCrlfLinesAndXForInk) {
    romfont::Table table{};
    std::string error;
    // The first row mixes both ink signs: X in the left column is 0x80 and # in the right column
    // is 0x01, together 0x81. The last row has only its left pixel, 0x80.
    const std::string glyph =
        "# comment\r\n@65 A\r\nX......#\r\n........\r\n........\r\n........\r\n"
        "........\r\n........\r\n........\r\n#.......\r\n";
    ASSERT_TRUE(parse(glyph, table, error)) << error;
    EXPECT_EQ(table[65 * 8], 0x81);
    EXPECT_EQ(table[65 * 8 + 7], 0x80);
}

TEST(RomFont, RefusesMalformedTextAndSaysWhere) {
    const std::string eightRows =
        "........\n........\n........\n........\n"
        "........\n........\n........\n........\n";
    const std::pair<const char*, std::string> cases[] = {
        {"line 1", "hello\n"},
        {"line 1", "@128\n" + eightRows},
        {"line 1", "@x\n" + eightRows},
        {"line 10", "@5\n" + eightRows + "@5\n" + eightRows},
        {"line 3", "@5\n........\n.......\n"},
        {"line 2", "@5\n...o....\n"},
        {"line 4", "@5\n........\n........\n"},
    };
    for (const auto& [where, text] : cases) {
        romfont::Table table{};
        std::string error;
        EXPECT_FALSE(parse(text, table, error)) << text;
        // Only the line number is looked for, so the rest of the message can be reworded freely.
        EXPECT_NE(error.find(where), std::string::npos) << "\"" << error << "\" for " << text;
    }
}

// The caption rule puts ' at (+4, -1) from the letter's cell, ~ at (0, -2) and
// ^ at (-1, -2). The mark must sit above the letter, over its middle, and its
// one-pixel outline (drawn after the letter) must not cover the letter's ink.
TEST(RomFont, AccentMarksSitAboveTheLettersTheCaptionsPutThemOn) {
    const romfont::Table table = romTable();
    struct Mark {
        char accent;
        int dx, dy;
        const char* letters;
    };
    // Each mark lists its offset from the letter's cell and the letters it is tested on. These
    // offsets repeat the caption rule and have to change along with it.
    const Mark marks[] = {{'\'', 4, -1, "aeiou"}, {'~', 0, -2, "aoAO"}, {'^', -1, -2, "aeo"}};
    // Over i the acute takes the place of the dot, which its outline may cover.
    auto withoutDot = [&](std::set<std::pair<int, int>> pixels, char letter) {
        if (letter != 'i')
            return pixels;
        // Finds the topmost inked row, starting from 8, one past the last row of a glyph. Just
        // that one row is dropped as the dot.
        int top = 8;
        for (const auto& p : pixels)
            top = std::min(top, p.second);
        std::erase_if(pixels, [&](const auto& p) { return p.second == top; });
        return pixels;
    };
    // Gives a glyph's set pixels as (column, row), moved by the offset. A row byte of 0x81 in row
    // 0 at offset (4, -1) becomes (4, -1) and (11, -1); negative rows lie above the letter's cell.
    auto ink = [&](char code, int dx, int dy) {
        std::set<std::pair<int, int>> pixels;
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column)
                if (table[static_cast<unsigned char>(code) * 8 + row] & (0x80 >> column))
                    pixels.insert({column + dx, row + dy});
        return pixels;
    };
    for (const Mark& mark : marks) {
        for (const char* l = mark.letters; *l; ++l) {
            const auto letter = withoutDot(ink(*l, 0, 0), *l);
            const auto accent = ink(mark.accent, mark.dx, mark.dy);
            // A mark without ink would pass the checks on its pixels without testing anything.
            ASSERT_FALSE(accent.empty());
            // The starting values lie outside a letter's cell, so its first pixel replaces them.
            int letterTop = 8, left = 8, right = -1, accentLeft = 8, accentRight = -1;
            for (const auto& [x, y] : letter) {
                letterTop = std::min(letterTop, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
            for (const auto& [x, y] : accent) {
                accentLeft = std::min(accentLeft, x);
                accentRight = std::max(accentRight, x);
                EXPECT_LT(y, letterTop) << mark.accent << " over " << *l;
                // The outline is the four direct neighbours, without diagonals. A mark pixel at
                // (3, 1) therefore forbids letter ink at (3, 2), although row 1 alone would
                // already count as above it.
                const std::pair<int, int> around[] = {
                    {x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                for (const auto& p : around)
                    EXPECT_EQ(letter.count(p), 0u)
                        << "the outline of " << mark.accent << " covers " << *l << " at ("
                        << p.first << ", " << p.second << ")";
            }
            // The mark may stick out by one column on either side: over a letter in columns 1 to 5
            // it may span 0 to 6.
            EXPECT_GE(accentLeft, left - 1) << mark.accent << " over " << *l;
            EXPECT_LE(accentRight, right + 1) << mark.accent << " over " << *l;
            // Not floating off: the mark's lowest row is close above the letter.
            int accentBottom = -8;
            for (const auto& p : accent)
                accentBottom = std::max(accentBottom, p.second);
            // With the letter's top at row 2, the mark's lowest row must be -2 or below it on the
            // screen, while the check above keeps it at row 1 or higher up.
            EXPECT_GE(accentBottom, letterTop - 4) << mark.accent << " floats over " << *l;
        }
    }
}

}  // namespace
