// The bytes that draw the picture's cells: only what changed, with as few
// colour changes as the half-block glyphs allow.
#include <gtest/gtest.h>

#include "frontends/terminal/half_block_encoder.h"

namespace {

using terminal::Cell;
using terminal::CellGrid;
using terminal::ColourDepth;
using terminal::Layout;
using terminal::Rgb;
using terminal::ScreenState;

constexpr Rgb BLACK = {0, 0, 0};
constexpr Rgb RED = {255, 0, 0};
constexpr Rgb BLUE = {0, 0, 255};
const std::string UPPER = "\xE2\x96\x80";
const std::string LOWER = "\xE2\x96\x84";
const std::string FULL = "\xE2\x96\x88";
const std::string CLEAR = "\x1b[0m\x1b[48;2;0;0;0m\x1b[2J";

// A small picture placed at column 2, row 1 of the terminal.
struct Fixture {
    Layout layout;
    CellGrid grid;
    ScreenState screen;
    Fixture() {
        layout.left = 2;
        layout.top = 1;
        grid.width = 8;
        grid.height = 4;
        grid.cells.assign(32, Cell{});
    }
    Cell& at(int column, int row) { return grid.cells[row * grid.width + column]; }
    std::string encode(ColourDepth depth = ColourDepth::TrueColour) {
        std::string out;
        terminal::encodeChanges(grid, layout, depth, screen, out);
        return out;
    }
};

// Every cell of a fresh 8 x 4 screen, black, with (5, 3) red over blue if asked.
std::string freshScreen(bool withRedOverBlue) {
    std::string out = CLEAR;
    for (int row = 0; row < 4; ++row) {
        out += "\x1b[" + std::to_string(row + 2) + ";3H";
        out += row < 3 || !withRedOverBlue
                   ? "        "
                   : "     \x1b[38;2;255;0;0;48;2;0;0;255m" + UPPER + "\x1b[48;2;0;0;0m  ";
    }
    return out;
}

TEST(TerminalHalfBlocks, AFirstScreenIsClearedToBlackThenDrawnWhole) {
    Fixture f;
    EXPECT_EQ(f.encode(), freshScreen(false));
    Fixture g;
    g.at(5, 3) = {RED, BLUE};
    EXPECT_EQ(g.encode(), freshScreen(true));
}

TEST(TerminalHalfBlocks, AnUnchangedScreenCostsNothing) {
    Fixture f;
    f.at(1, 1) = {RED, BLUE};
    f.encode();
    EXPECT_EQ(f.encode(), "");
}

TEST(TerminalHalfBlocks, OnlyChangedCellsAreWrittenWithShortCursorMoves) {
    Fixture f;
    f.encode();
    f.at(0, 0) = {RED, BLUE};
    f.at(1, 0) = {RED, BLUE};  // next to it: no move, and the same colours: no SGR
    f.at(5, 0) = {RED, BLUE};  // three cells on
    f.at(2, 2) = {BLUE, RED};  // another row: the lower half glyph keeps the pen
    EXPECT_EQ(f.encode(), "\x1b[2;3H\x1b[38;2;255;0;0;48;2;0;0;255m" + UPPER + UPPER + "\x1b[3C" +
                              UPPER + "\x1b[4;5H" + LOWER);
    f.at(1, 0) = {BLACK, BLACK};
    EXPECT_EQ(f.encode(), "\x1b[2;4H\x1b[48;2;0;0;0m ");
}

TEST(TerminalHalfBlocks, OneColourCellsNeedOnlyOneOfThePenColours) {
    Fixture f;
    f.encode();
    f.at(0, 0) = {RED, BLUE};
    f.at(1, 0) = {RED, RED};    // the foreground is red: a full block
    f.at(2, 0) = {BLUE, BLUE};  // the background is blue: a space
    f.at(3, 0) = {Rgb{1, 2, 3}, Rgb{1, 2, 3}};
    EXPECT_EQ(f.encode(), "\x1b[2;3H\x1b[38;2;255;0;0;48;2;0;0;255m" + UPPER + FULL + " " +
                              "\x1b[48;2;1;2;3m ");
}

TEST(TerminalHalfBlocks, AForgottenScreenIsDrawnAfresh) {
    Fixture f;
    f.at(5, 3) = {RED, BLUE};
    f.encode();
    f.screen = ScreenState{};  // as after a resize
    EXPECT_EQ(f.encode(), freshScreen(true));
}

TEST(TerminalHalfBlocks, TheWholePictureRecolouredIsWrittenWhole) {
    Fixture f;
    for (Cell& cell : f.grid.cells)
        cell = {RED, BLUE};
    f.encode();
    for (Cell& cell : f.grid.cells)
        cell = {BLUE, RED};  // as a palette load might
    const std::string out = f.encode();
    size_t glyphs = 0;
    for (size_t at = out.find(LOWER); at != std::string::npos; at = out.find(LOWER, at + 1))
        ++glyphs;
    EXPECT_EQ(glyphs, f.grid.cells.size());
    EXPECT_EQ(out.find("\x1b[38"), std::string::npos);  // swapping the glyph keeps the pen
}

TEST(TerminalHalfBlocks, The256ColourPaletteRoundsToItsCubeAndGreys) {
    struct Case {
        Rgb colour;
        int index;
    };
    const Case cases[] = {
        {{0, 0, 0}, 16},        {{255, 255, 255}, 231}, {{255, 0, 0}, 196},
        {{95, 135, 175}, 67},   {{128, 128, 128}, 244}, {{10, 10, 10}, 232},
        {{240, 240, 240}, 255}, {{100, 0, 0}, 52},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(terminal::nearestOf256(c.colour), c.index)
            << int{c.colour.r} << "," << int{c.colour.g} << "," << int{c.colour.b};
    }
    for (int index = 16; index < 256; ++index) {
        EXPECT_EQ(terminal::nearestOf256(terminal::colourOf256(static_cast<uint8_t>(index))),
                  index);
    }
}

TEST(TerminalHalfBlocks, In256ColoursChangesTooSmallToShowAreNotWritten) {
    Fixture f;
    EXPECT_EQ(f.encode(ColourDepth::Palette256).rfind("\x1b[0m\x1b[48;5;16m\x1b[2J", 0), 0u);
    f.at(0, 0) = {RED, BLUE};
    EXPECT_EQ(f.encode(ColourDepth::Palette256), "\x1b[2;3H\x1b[38;5;196;48;5;21m" + UPPER);
    f.at(0, 0) = {Rgb{250, 3, 0}, Rgb{0, 4, 250}};
    EXPECT_EQ(f.encode(ColourDepth::Palette256), "");
}

}  // namespace
