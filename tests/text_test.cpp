// Text in the ROM font: glyphs at any scale, outlines, double-size text and
// captions with accent marks. The font's shapes are the platform's own, so the
// tests hold for any font: a caption is compared with its glyphs drawn one by
// one at the cells where they belong, and the outline rule is checked against
// the bitmap of every glyph.
#include "graphics/text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "frame_fixture.h"
#include "platform/pc.h"

namespace kelvinos {
namespace {

using testing_support::GuardedFrame;

// Three different values, so the colour of a pixel tells whether it was left alone, outlined or
// filled.
constexpr uint8_t BACKGROUND = 7;
constexpr uint8_t OUTLINE = 251;
constexpr uint8_t FILL = 253;

// Columns and rows outside 0..7 hold no ink, so callers may ask for the neighbours of an edge dot,
// at -1 or 8, without a test of their own. The character is not checked and must be a code the
// font has.
bool ink(int character, int column, int row) {
    if (column < 0 || column > 7 || row < 0 || row > 7)
        return false;
    // A glyph is eight bytes, one a row from the top, with the leftmost dot in the high bit:
    // column 0 tests 0x80, column 3 tests 0x10. Row 2 of 'A' (65) is byte 522.
    return (pc::romFont[8 * character + row] & (0x80 >> column)) != 0;
}

bool blank(int character) {
    for (int r = 0; r < 8; ++r) {
        if (pc::romFont[8 * character + r] != 0)
            return false;
    }
    return true;
}

// Runs `draw` on a fresh frame of BACKGROUND and gives the frame back.
template <typename Draw>
GuardedFrame drawn(Draw draw) {
    // A new frame for each drawing means that nothing left by an earlier one can hide a missing or
    // stray pixel.
    GuardedFrame frame(BACKGROUND);
    backBuffer = frame.frame();
    draw();
    // Cleared before the frame is handed back, so the global does not keep pointing at a local
    // object once this function has ended.
    backBuffer = nullptr;
    // An EXPECT, since the ASSERT macros return without a value and cannot be used in a function
    // that returns a frame. Every test that draws through here gets this check too.
    EXPECT_TRUE(frame.guardsIntact()) << "a byte outside backBuffer was written";
    return frame;
}

// Sees only pixels whose value changed. A drawing in colour 7 would pass unnoticed, so the callers
// draw in other colours.
bool untouched(const GuardedFrame& frame) {
    for (int i = 0; i < FRAME_BYTES; ++i) {
        if (frame.frame()[i] != BACKGROUND)
            return false;
    }
    return true;
}

// Narrows without a check: the caller keeps v within -32768..32767.
int16_t i16(int v) {
    return static_cast<int16_t>(v);
}

// One glyph and the top left corner of its 8 by 8 cell. The corner may lie left of or above the
// caption's own start, as it does for some accent marks.
struct Cell {
    char character;
    int x, y;
};

// The cells of plain text (no accent marks) from (x, y) on.
std::vector<Cell> run(const std::string& text, int x, int y) {
    // One cell for each byte, 8 pixels apart: run("Na", 10, 30) gives 'N' at 10 and 'a' at 18. An
    // accent mark in the text would take a full cell here, so the expected lists add marks
    // separately.
    std::vector<Cell> cells;
    for (size_t k = 0; k < text.size(); ++k)
        cells.push_back({text[k], x + 8 * static_cast<int>(k), y});
    return cells;
}

// Joins runs in drawing order. The order matters, because a later cell paints its outline over the
// ink of an earlier one.
std::vector<Cell> operator+(std::vector<Cell> a, const std::vector<Cell>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The cells drawn one by one, in order, as outlined glyphs.
GuardedFrame outlinedCells(const std::vector<Cell>& cells) {
    return drawn([&] {
        for (const Cell& c : cells) {
            // The cast to uint8_t keeps a byte from 128 up positive where char is signed.
            drawOutlinedGlyph(i16(c.x), i16(c.y), static_cast<uint8_t>(c.character), OUTLINE, FILL);
        }
    });
}

// --- The font itself --------------------------------------------------------

// Fails while platform/emulated/rom-font.txt is still blank; the tests below that compare
// drawings only mean something once the glyphs have ink.
TEST(RomFont, PrintableCharactersHaveInkAndTheSpaceIsBlank) {
    EXPECT_TRUE(blank(' '));
    for (int k = 33; k <= 126; ++k)
        EXPECT_FALSE(blank(k)) << "glyph " << k << " '" << char(k) << "'";
}

// --- Glyphs -------------------------------------------------------------------

TEST(DrawGlyph, EveryFontDotBecomesAScaleSizedBlock) {
    // At scale 3 a glyph spans 24 pixels, columns 40 to 63 and rows 30 to 53. The loops below
    // still visit the whole frame, so a block that is too large or misplaced is caught as well.
    for (const int scale : {1, 2, 3}) {
        for (int k = 0; k < pc::ROM_FONT_CHARACTERS; ++k) {
            const GuardedFrame f =
                drawn([&] { drawGlyph(40, 30, static_cast<uint8_t>(k), 200, i16(scale)); });
            for (int py = 0; py < SCREEN_HEIGHT; ++py) {
                for (int px = 0; px < SCREEN_WIDTH; ++px) {
                    const int c = px - 40;
                    const int r = py - 30;
                    // The signs are tested before the division, which rounds toward zero: for
                    // pixel 39 at scale 3, -1 / 3 is 0 and would pass for font column 0. On the
                    // far side 24 / 3 is 8, which ink() turns down itself.
                    const bool dot = c >= 0 && r >= 0 && ink(k, c / scale, r / scale);
                    // ASSERT stops at the first wrong pixel; EXPECT would report every one of them
                    // for a broken glyph.
                    ASSERT_EQ(f.at(px, py), dot ? 200 : BACKGROUND)
                        << "glyph " << k << " scale " << scale << " pixel (" << px << ", " << py
                        << ")";
                }
            }
        }
    }
}

// Ink gets the fill; a pixel that is not ink but has ink directly left, right,
// above or below it gets the outline; everything else, diagonal neighbours of
// a lone dot included, keeps what it held. Two dots side by side both keep the fill.
TEST(DrawOutlinedGlyph, FillsInkAndOutlinesItsFourNeighbours) {
    for (int k = 0; k < pc::ROM_FONT_CHARACTERS; ++k) {
        const GuardedFrame f =
            drawn([&] { drawOutlinedGlyph(100, 60, static_cast<uint8_t>(k), OUTLINE, FILL); });
        for (int py = 0; py < SCREEN_HEIGHT; ++py) {
            for (int px = 0; px < SCREEN_WIDTH; ++px) {
                // Here c and r may be -1 or 8: an edge dot puts its outline one pixel outside the
                // cell, and the neighbour tests below look back into the cell from there.
                const int c = px - 100;
                const int r = py - 60;
                uint8_t expected = BACKGROUND;
                // Ink is tested first, so a dot that is also the neighbour of another dot is
                // expected in FILL, not OUTLINE.
                if (ink(k, c, r)) {
                    expected = FILL;
                } else if (ink(k, c - 1, r) || ink(k, c + 1, r) || ink(k, c, r - 1) ||
                           ink(k, c, r + 1)) {
                    expected = OUTLINE;
                }
                ASSERT_EQ(f.at(px, py), expected)
                    << "glyph " << k << " pixel (" << px << ", " << py << ")";
            }
        }
    }
}

// The rule above on the font's own shapes: a glyph of one dot, such as '.', and
// one with two dots side by side in a row of its own, such as '-'.
TEST(DrawOutlinedGlyph, LoneDotAndDotsSideBySide) {
    // Shared by both searches below. The test is skipped only if neither finds a glyph, as a font
    // may have just one of the two shapes.
    int checked = 0;
    for (int k = 0; k < pc::ROM_FONT_CHARACTERS; ++k) {
        int dots = 0, dc = 0, dr = 0;
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                if (ink(k, c, r)) {
                    // dc and dr keep the last dot seen, which is the only one when the count ends
                    // at 1.
                    ++dots;
                    dc = c;
                    dr = r;
                }
            }
        }
        if (dots != 1)
            continue;
        ++checked;
        const GuardedFrame f =
            drawn([&] { drawOutlinedGlyph(100, 60, static_cast<uint8_t>(k), OUTLINE, FILL); });
        const int x = 100 + dc, y = 60 + dr;
        EXPECT_EQ(f.at(x, y), FILL) << "glyph " << k;
        // With a single dot in the glyph none of these four can be ink, so each must be outline. A
        // dot in column 0 has its left neighbour at 99, still well inside the frame.
        for (const auto& [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
            EXPECT_EQ(f.at(nx, ny), OUTLINE) << "glyph " << k << " at (" << nx << ", " << ny << ")";
        }
        for (const auto& [nx, ny] :
             {std::pair{x - 1, y - 1}, {x + 1, y - 1}, {x - 1, y + 1}, {x + 1, y + 1}}) {
            EXPECT_EQ(f.at(nx, ny), BACKGROUND)
                << "glyph " << k << " at (" << nx << ", " << ny << ")";
        }
    }
    for (int k = 0; k < pc::ROM_FONT_CHARACTERS; ++k) {
        // Negative means not found yet. Both loops test it, so the search ends at the first pair
        // instead of going on to later rows.
        int pairColumn = -1, pairRow = -1;  // the first two dots side by side
        for (int r = 0; r < 8 && pairColumn < 0; ++r) {
            // c stops at 6, since the pair's right dot is at c + 1 and must lie in the same row.
            for (int c = 0; c + 1 < 8 && pairColumn < 0; ++c) {
                if (ink(k, c, r) && ink(k, c + 1, r)) {
                    pairColumn = c;
                    pairRow = r;
                }
            }
        }
        if (pairColumn < 0)
            continue;
        ++checked;
        const GuardedFrame f =
            drawn([&] { drawOutlinedGlyph(100, 60, static_cast<uint8_t>(k), OUTLINE, FILL); });
        EXPECT_EQ(f.at(100 + pairColumn, 60 + pairRow), FILL) << "glyph " << k;
        // 101 is the glyph's x of 100 plus one, the right dot of the pair. Each dot is the other's
        // neighbour, yet neither may turn into outline.
        EXPECT_EQ(f.at(101 + pairColumn, 60 + pairRow), FILL) << "glyph " << k;
    }
    if (checked == 0)
        GTEST_SKIP() << "the font has no lone dot and no dots side by side";
}

TEST(DrawText, BlankTextCodesOutsideTheFontAndNoScaleDrawNothing) {
    EXPECT_TRUE(untouched(drawn([] { drawOutlinedGlyph(100, 100, ' ', OUTLINE, FILL); })));
    EXPECT_TRUE(untouched(drawn([] { drawCaption(100, 100, "   ", OUTLINE, FILL); })));
    EXPECT_TRUE(untouched(drawn([] { drawCaption(100, 100, "", OUTLINE, FILL); })));
    EXPECT_TRUE(untouched(drawn([] { drawCenteredCaption(100, "", OUTLINE, FILL); })));
    EXPECT_TRUE(untouched(drawn([] { drawBigText(5, 150, "  ", 254); })));
    EXPECT_TRUE(untouched(drawn([] {
        // Codes from 128 up must draw nothing at any scale tried. One frame serves them all,
        // because a single changed pixel is enough to fail.
        for (int k = 128; k < 256; ++k) {
            drawGlyph(100, 100, static_cast<uint8_t>(k), 200, 1);
            drawGlyph(100, 100, static_cast<uint8_t>(k), 200, 3);
            drawOutlinedGlyph(100, 100, static_cast<uint8_t>(k), OUTLINE, FILL);
        }
        // The same high codes inside strings. Where char is signed these bytes are negative, and
        // used as an index without a cast they would point before the font.
        drawCaption(100, 100, "\x80\xA9\xFF", OUTLINE, FILL);
        drawBigText(100, 100, "\x80\xE3", 254);
    })));
    EXPECT_TRUE(untouched(drawn([] {
        // These codes do have glyphs, so it is the scale of 0 or -2 alone that must stop the
        // drawing.
        for (int k = 0; k < pc::ROM_FONT_CHARACTERS; ++k) {
            drawGlyph(100, 100, static_cast<uint8_t>(k), 200, 0);
            drawGlyph(100, 100, static_cast<uint8_t>(k), 200, -2);
        }
    })));
}

// Text near or past the frame's edges shows the part inside, exactly as the
// same drawing placed well inside the frame, and writes nothing outside.
struct ClipCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    std::string name;
    int x, y;
    // A plain function pointer: the same drawing is made twice, at (x, y) and at the reference
    // place, so it may depend on nothing but its position.
    void (*draw)(int16_t x, int16_t y);
};

class ClippedTextTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClippedTextTest, ShowsThePartInsideTheFrame) {
    const ClipCase& k = GetParam();
    // From (100, 100) every drawing in the list fits in the frame whole. The longest, the caption
    // of 21 full cells, ends at column 267, and its accents start two rows higher, at 98.
    constexpr int REFERENCE_X = 100;
    constexpr int REFERENCE_Y = 100;
    const GuardedFrame clipped = drawn([&] { k.draw(i16(k.x), i16(k.y)); });
    const GuardedFrame reference = drawn([&] { k.draw(REFERENCE_X, REFERENCE_Y); });
    for (int py = 0; py < SCREEN_HEIGHT; ++py) {
        for (int px = 0; px < SCREEN_WIDTH; ++px) {
            // Finds the reference pixel that shows the same part of the drawing. With k.x at -4,
            // frame column 0 maps to 104, the glyph's fifth column, as the first four are cut off.
            const int rx = px - k.x + REFERENCE_X;
            const int ry = py - k.y + REFERENCE_Y;
            // A pixel with no counterpart in the reference frame must be background, since the
            // whole drawing lies inside that frame. For the case at x -32768, column 0 maps to
            // 32868, so nothing may show.
            const bool mapped = rx >= 0 && rx < SCREEN_WIDTH && ry >= 0 && ry < SCREEN_HEIGHT;
            ASSERT_EQ(clipped.at(px, py), mapped ? reference.at(rx, ry) : BACKGROUND)
                << "pixel (" << px << ", " << py << ")";
        }
    }
}

// Piles the glyphs on one spot, each in the colour of its own code, so the top one at a pixel can
// be told from the rest. The codes start at 33 and never equal BACKGROUND.
void everyGlyph(int16_t x, int16_t y) {
    for (int k = 33; k < 127; ++k)
        drawGlyph(x, y, static_cast<uint8_t>(k), static_cast<uint8_t>(k), 1);
}
void everyGlyphAtScale3(int16_t x, int16_t y) {
    for (int k = 33; k < 127; ++k)
        drawGlyph(x, y, static_cast<uint8_t>(k), static_cast<uint8_t>(k), 3);
}
void outlinedW(int16_t x, int16_t y) {
    drawOutlinedGlyph(x, y, 'W', OUTLINE, FILL);
}
// Holds a tilde and a circumflex, so at y 0 the marks begin two rows above the frame while their
// letters are inside it.
void caption(int16_t x, int16_t y) {
    drawCaption(x, y, "Na~o consigo ver voce^!", OUTLINE, FILL);
}
void bigText(int16_t x, int16_t y) {
    drawBigText(x, y, "BRIGHTNESS", 254);
}

// At (312, 192) the cell just touches the corner and only outline pixels fall outside. The last
// case uses both ends of int16_t, where a position summed in 16 bits could wrap round.
INSTANTIATE_TEST_SUITE_P(
    Edges, ClippedTextTest,
    ::testing::Values(ClipCase{"GlyphsOverTopLeft", -4, -3, everyGlyph},
                      ClipCase{"GlyphsOverBottomRight", 315, 196, everyGlyph},
                      ClipCase{"BigGlyphsOverTopRight", 310, -10, everyGlyphAtScale3},
                      ClipCase{"OutlineAtTopLeftCorner", 0, 0, outlinedW},
                      ClipCase{"OutlineAtBottomRightCorner", 312, 192, outlinedW},
                      ClipCase{"CaptionAccentsAboveTheTop", 10, 0, caption},
                      ClipCase{"CaptionOverTheLeftEdge", -60, 50, caption},
                      ClipCase{"CaptionOverTheRightEdge", 250, 196, caption},
                      ClipCase{"BigTextOverTheRightEdge", 250, 190, bigText},
                      ClipCase{"BigTextFarAway", -32768, 32767, bigText}),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return info.param.name; });

// Nothing is compared here: the check is the one drawn() makes on the guards. The 'W' at scale 50
// is 400 pixels wide and passes both sides of the frame, and 8 x 32767 does not fit in 16 bits.
TEST(DrawText, HugeScalesAndCentredLinesWiderThanTheFrameWriteNothingOutside) {
    drawn([] { drawGlyph(-20, -20, 'W', 200, 50); });
    drawn([] { drawGlyph(300, 190, '#', 200, 32767); });
    drawn([] {
        // 100 letters take 800 pixels, so the centred line starts far to the left of the frame.
        // The temporary string lives until the call returns, which keeps its c_str() valid.
        drawCenteredCaption(100, std::string(100, 'M').c_str(), OUTLINE, FILL);
        drawCenteredCaption(100, std::string(300, '^').c_str(), OUTLINE, FILL);
    });
}

// --- Captions -------------------------------------------------------------------

struct CaptionCase {
    std::string name;
    std::string text;
    int x, y;
    // In drawing order, with each mark in its place among the letters.
    std::vector<Cell> cells;
};

class CaptionTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(CaptionTest, DrawsEachCharacterAtItsCellInOrder) {
    const CaptionCase& k = GetParam();
    const GuardedFrame caption =
        drawn([&] { drawCaption(i16(k.x), i16(k.y), k.text.c_str(), OUTLINE, FILL); });
    EXPECT_TRUE(caption.sameFrame(outlinedCells(k.cells)));
}

// A mark is set from the cell where the next letter would go and does not move it: the acute 4
// left and 1 up, the tilde 8 left and 2 up, the circumflex 9 left and 2 up. "Onde esta" from 120
// ends at 192, so its acute stands at 188, 159 and " voce" still starts at 192. A leading mark
// follows the same rule from the caption's x, and so do several marks in a row.
INSTANTIATE_TEST_SUITE_P(
    Cells, CaptionTest,
    ::testing::Values(
        CaptionCase{"OndeEstaVoce", "Onde esta' voce^?", 120, 160,
                    run("Onde esta", 120, 160) + std::vector<Cell>{{'\'', 188, 159}} +
                        run(" voce", 192, 160) +
                        std::vector<Cell>{{'^', 223, 158}, {'?', 232, 160}}},
        CaptionCase{"NaoConsigoVerQuaseNada", "Na~o consigo ver quase nada!", 10, 30,
                    run("Na", 10, 30) + std::vector<Cell>{{'~', 18, 28}} +
                        run("o consigo ver quase nada!", 26, 30)},
        // 18 cells from x 10, so the next cell would start at 154.
        CaptionCase{"LogicoOlhaSo", "Lo'gico! Olha so'...", 10, 10,
                    run("Lo", 10, 10) + std::vector<Cell>{{'\'', 22, 9}} +
                        run("gico! Olha so", 26, 10) + std::vector<Cell>{{'\'', 126, 9}} +
                        run("...", 130, 10)},
        CaptionCase{"AcuteAsFirstByte", "'a", 100, 100, {{'\'', 96, 99}, {'a', 100, 100}}},
        CaptionCase{"TildeAsFirstByte", "~a", 100, 100, {{'~', 92, 98}, {'a', 100, 100}}},
        CaptionCase{"CircumflexAsFirstByte", "^a", 100, 100, {{'^', 91, 98}, {'a', 100, 100}}},
        CaptionCase{"TwoAccentsInARow",
                    "a'~b",
                    100,
                    100,
                    {{'a', 100, 100}, {'\'', 104, 99}, {'~', 100, 98}, {'b', 108, 100}}},
        CaptionCase{"ThreeAccentsOverOneLetter",
                    "e'~^",
                    100,
                    100,
                    {{'e', 100, 100}, {'\'', 104, 99}, {'~', 100, 98}, {'^', 99, 98}}}),
    [](const ::testing::TestParamInfo<CaptionCase>& info) { return info.param.name; });

// The text has 22 bytes, so it starts at 160 - 88 = 72. The tilde counts in that length but takes
// no cell, so 21 cells of 8 pixels end at 239.
TEST(DrawCenteredCaption, NaoConsigoVerNadaCoversCells72To239) {
    const GuardedFrame caption =
        drawn([] { drawCenteredCaption(130, "NA~O CONSIGO VER NADA!", OUTLINE, FILL); });
    const std::vector<Cell> cells = run("NA", 72, 130) + std::vector<Cell>{{'~', 80, 128}} +
                                    run("O CONSIGO VER NADA!", 88, 130);
    // Checks the hand-made list before it is used: one cell for each byte, the tilde included.
    // ASSERT also keeps back() from being called on an empty list.
    ASSERT_EQ(cells.size(), 22u);
    EXPECT_EQ(cells.back().x + 7, 239);
    EXPECT_TRUE(caption.sameFrame(outlinedCells(cells)));
}

// Each byte is drawn whole, outline and then fill, before the next: wherever an
// accent's outline meets the ink of the letter beneath it, the outline wins.
TEST(DrawCaption, AccentOutlineCoversTheLetterBeneath) {
    struct Accent {
        char mark;
        // From the letter's cell, not the next one: the acute's 4 left of the next cell is 4 right
        // of the letter.
        int dx, dy;  // the mark's cell relative to its letter's
    };
    int covered = 0;
    for (const Accent a : {Accent{'\'', 4, -1}, Accent{'~', 0, -2}, Accent{'^', -1, -2}}) {
        // Moves from the letter's coordinates to the mark's: for '^', dot (0, 0) of the letter is
        // dot (1, 2) of the mark. Places outside the mark's cell count as no ink.
        const auto accentInk = [&](int c, int r) { return ink(a.mark, c - a.dx, r - a.dy); };
        for (int letter = 'A'; letter <= 'z'; ++letter) {
            // Leaves out the codes between 'Z' and 'a', which are not letters.
            if (!std::isalpha(letter))
                continue;
            const char text[] = {static_cast<char>(letter), a.mark, 0};
            const GuardedFrame caption = drawn([&] { drawCaption(100, 100, text, OUTLINE, FILL); });
            // c, r relative to the letter's cell at (100, 100).
            for (int r = 0; r < 8; ++r) {
                for (int c = 0; c < 8; ++c) {
                    // The outline rule applied to the mark alone, as if no letter were there.
                    const bool outline =
                        !accentInk(c, r) && (accentInk(c - 1, r) || accentInk(c + 1, r) ||
                                             accentInk(c, r - 1) || accentInk(c, r + 1));
                    // Only a dot claimed by both, the mark's outline and the letter's ink, tells
                    // which was drawn last.
                    if (!outline || !ink(letter, c, r))
                        continue;
                    ++covered;
                    EXPECT_EQ(caption.at(100 + c, 100 + r), OUTLINE)
                        << text << ": letter dot (" << c << ", " << r << ")";
                }
            }
        }
    }
    if (covered == 0)
        GTEST_SKIP() << "no accent outline of this font meets a letter's ink";
}

TEST(DrawBigText, BrightnessFillsTenCellsOf16Pixels) {
    const GuardedFrame text = drawn([] { drawBigText(5, 150, "BRIGHTNESS", 254); });
    const GuardedFrame glyphs = drawn([] {
        const char* word = "BRIGHTNESS";
        for (int i = 0; i < 10; ++i)
            drawGlyph(i16(5 + 16 * i), 150, static_cast<uint8_t>(word[i]), 254, 2);
    });
    EXPECT_TRUE(text.sameFrame(glyphs));
    // The comparison above relies on drawGlyph(); this scan checks the extent by itself. Ten cells
    // of 16 pixels from x 5 end at 164, and 16 rows from 150 end at 165.
    for (int py = 0; py < SCREEN_HEIGHT; ++py) {
        for (int px = 0; px < SCREEN_WIDTH; ++px) {
            if (text.at(px, py) == BACKGROUND)
                continue;
            ASSERT_TRUE(px >= 5 && px <= 164 && py >= 150 && py <= 165)
                << "pixel (" << px << ", " << py << ")";
        }
    }
}

// Unlike in a caption, a mark here moves the position on by a full 16 pixels and is neither raised
// nor shifted back.
TEST(DrawBigText, AccentMarksTakeCellsOfTheirOwn) {
    const GuardedFrame text = drawn([] { drawBigText(0, 0, "a'~^", 254); });
    const GuardedFrame glyphs = drawn([] {
        drawGlyph(0, 0, 'a', 254, 2);
        drawGlyph(16, 0, '\'', 254, 2);
        drawGlyph(32, 0, '~', 254, 2);
        drawGlyph(48, 0, '^', 254, 2);
    });
    EXPECT_TRUE(text.sameFrame(glyphs));
}

// Every centred line of the script and the x it must stand at: 160 - 4 x its
// length in bytes, accent marks included.
struct CentredLine {
    const char* text;
    int y, x;
};

// "Como na~o?" has 10 bytes, so x is 160 - 40 = 120; without its tilde in the count it would be
// 124.
const CentredLine CENTRED_LINES[] = {
    {"- Kelvinos 2 -", 87, 104},
    {"NA~O CONSIGO VER NADA!", 130, 72},
    {"Culpa desse usua'rio!", 10, 76},
    {"Nem sabe configurar o monitor...", 20, 32},
    {"Fa'cil, na~o?", 130, 108},
    {"Fa'cil, mas...", 140, 104},
    {"... e aquela garrafa?", 140, 76},
    {"A garrafa na~o importa!", 140, 68},
    {"Como na~o?", 140, 120},
    {"O nosso tempo se esgotou.", 140, 60},
    {"Ficamos configurando o monitor!", 150, 36},
    {"Kelvinos2 v0.15a", 88, 96},
    {"Zvk - Set/98", 102, 112},
    {"Que droga!", 140, 120},
    {"O demo ja' acabou!", 150, 88},
    {"Olha o lado bom...", 140, 88},
    {"Poderia ter sido pior!", 150, 72},
    {"Seria pior se...", 140, 96},
    {"Cai'ssem mais kelvinos.", 150, 68},
    {"Ou se...", 140, 128},
    {"A imagem ficasse preto e branco.", 150, 32},
};

TEST(DrawCenteredCaption, EveryCentredLineOfTheScriptStandsAtItsX) {
    for (const CentredLine& line : CENTRED_LINES) {
        // Each line has frames of its own, so lines that share a y do not mix. Both are drawn as
        // captions, which leaves the starting x as the thing under test.
        const GuardedFrame centred =
            drawn([&] { drawCenteredCaption(i16(line.y), line.text, OUTLINE, FILL); });
        const GuardedFrame placed =
            drawn([&] { drawCaption(i16(line.x), i16(line.y), line.text, OUTLINE, FILL); });
        EXPECT_TRUE(centred.sameFrame(placed)) << '"' << line.text << "\" not at x " << line.x;
    }
}

}  // namespace
}  // namespace kelvinos
