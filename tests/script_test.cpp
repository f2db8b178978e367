// The show script: what each clock value draws, the bottle's course, the
// brightness ramp, the grey blend of the credits, and the end of the show.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "driver/show_entry.h"
#include "graphics/display.h"
#include "graphics/raster.h"
#include "graphics/text.h"
#include "platform/emulated/emulator.h"
#include "platform/pc.h"
#include "script/brightness_sequence.h"
#include "script/caption_cue.h"
#include "script/caption_timeline.h"
#include "script/closing_credits.h"
#include "script/opening_scene.h"
#include "script/show_clock.h"

namespace {

using namespace kelvinos;

// Drives the show script one clock value at a time and compares the pixels, the palettes and the
// colour registers with expected ones. The Script fixture points the script's global buffers at
// its own arrays, and drawnBy runs the opening or the credits into them. The expected picture is
// then drawn into the same frame by captions or by direct drawing calls, so the first result has
// to be copied out beforehand. The frame is cleared for each drawing but the palettes are not,
// which is why the fading tests step through the clock in order.
constexpr int16_t C = CENTRED;

// A caption as a cue that is on screen at every clock value.
constexpr CaptionCue caption(int16_t x, int16_t y, const char* text, uint8_t outline,
                             uint8_t fill) {
    // The range takes in the whole of int16_t, so the cue is drawn at clock 0, the value
    // captions() passes.
    return {INT16_MIN, INT16_MAX, x, y, text, outline, fill};
}

// Counts whole palette loads as they reach the colour registers.
class LoadCounter : public emulator::Monitor {
  public:
    void modeSet(uint8_t) override {}
    // A whole load writes the index port once for each of its 256 colours, so this adds 256 per
    // load and paletteLoads() divides it out again. A load cut short rounds down to none.
    void portWritten(uint16_t port, uint8_t) override { loads += port == pc::PORT_DAC_WRITE_INDEX; }
    void framePresented() override {}
    void idle() override {}
    int paletteLoads() const { return loads / 256; }
    // Holds writes to the index port, not whole loads.
    int loads = 0;
};

// The fixture owns the memory that the script's global pointers refer to, and the monitor too, so
// none of them may be used after the test ends.
class Script : public ::testing::Test {
  protected:
    void SetUp() override {
        emulator::resetMachine();
        resetShow();
        // Attached after both resets, so that any port writes they make stay out of the count.
        emulator::attachMonitor(&counter);
        backBuffer = frame.data();
        // Bottle frame f is solid colour 100 + f, so its frame number shows in its pixels.
        for (int f = 0; f < 3; ++f)
            std::memset(bottle.data() + 224 * f, 100 + f, 224);
        bottleSheet = bottle.data();
        // Both palettes start alike, with values from 0 to 63, the range of a 6-bit colour
        // register.
        for (int i = 0; i < 768; ++i)
            savedPalette[i] = currentPalette[i] = static_cast<uint8_t>(i % 64);
    }
    void TearDown() override {
        // The counter is a member of the fixture and is about to be destroyed, so the emulator
        // must let go of it first.
        emulator::attachMonitor(nullptr);
        resetShow();
    }

    // What the script draws for `clock`, on an empty frame.
    std::vector<uint8_t> drawnBy(int16_t clock) {
        // Only the pixels start afresh. Palette changes stay for the next call, so a test that
        // checks colours depends on which clocks were drawn before.
        frame.fill(0);
        if (clock < 1620) {
            playOpeningScene(clock);
        } else {
            // The credits count from their own start: clock 2120 reaches them as 500.
            playClosingCredits(static_cast<int16_t>(clock - 1620));
        }
        return {frame.begin(), frame.end()};
    }

    // The same captions drawn through the cue loop, in order.
    std::vector<uint8_t> captions(const std::vector<CaptionCue>& list) {
        // This overwrites whatever drawnBy left in the frame. The result is also left there, so a
        // caller can go on drawing over the captions.
        frame.fill(0);
        drawCaptionCues({list.data(), static_cast<int16_t>(list.size()), 0}, 0);
        return {frame.begin(), frame.end()};
    }

    std::array<uint8_t, 64000> frame{};
    std::array<uint8_t, 672> bottle{};
    LoadCounter counter;
};

// The title fades by changing its outline and fill colours while its text and place stay the same,
// so there is one cue for each colour pair.
const CaptionCue TITLE_251_252 = caption(C, 87, "- Kelvinos 2 -", 251, 252);
const CaptionCue TITLE_252_253 = caption(C, 87, "- Kelvinos 2 -", 252, 253);
const CaptionCue TITLE_252_255 = caption(C, 87, "- Kelvinos 2 -", 252, 255);
const CaptionCue ESCURO = caption(10, 160, "Esta' tudo escuro.", 251, 253);
const CaptionCue QUASE_NADA = caption(10, 30, "Na~o consigo ver quase nada!", 251, 253);
const CaptionCue CEGO = caption(150, 70, "Estou cego?!?", 251, 253);
const CaptionCue NADA = caption(C, 130, "NA~O CONSIGO VER NADA!", 251, 253);
const CaptionCue LOGICO = caption(10, 10, "Lo'gico! Olha so'...", 251, 253);
const CaptionCue LOGICO_8 = caption(10, 10, "Lo'gico! Olha so'........", 251, 253);
const CaptionCue E_AI = caption(100, 90, "E ai'??", 251, 253);
// One more dot for the growing ellipsis after LOGICO. Its text fills 15 cells of 8 pixels before
// the dots, as accents take no cell, so from x 10 its three dots stand at 130, 138 and 146 and the
// next belongs at 154. LOGICO_8 ends with the dot at 186, which puts the ninth at 194.
CaptionCue dot(int16_t x) {
    return caption(x, 10, ".", 251, 253);
}
const CaptionCue FACIL = caption(C, 130, "Fa'cil, na~o?", 252, 255);
const CaptionCue KELVINOS = caption(C, 88, "Kelvinos2 v0.15a", 252, 255);
const CaptionCue ZVK = caption(C, 102, "Zvk - Set/98", 252, 255);

// The cue loop: a cue is drawn on both ends of its range and between them, a
// later cue over an earlier one.
TEST_F(Script, CaptionCuesAreDrawnInTableOrderOverTheirInclusiveRanges) {
    // The Bs start at 160 - 4 * 2 = 152 and two rows lower, on top of the As, so the two captions
    // share pixels and the order of drawing matters.
    const CaptionCue cues[] = {
        {10, 20, 148, 50, "AAAA", 1, 2},
        {15, 15, C, 52, "BB", 3, 4},  // centred at x 152, over the As
    };
    const CaptionTable table = {cues, 2, 0};
    const auto drawnAt = [&](int16_t clock) {
        frame.fill(0);
        drawCaptionCues(table, clock);
        return std::vector<uint8_t>(frame.begin(), frame.end());
    };
    // Draws the same captions without the cue loop. With bFirst the order is reversed, which must
    // give a different picture; if it didn't, the check at clock 15 would pass for either order.
    const auto byHand = [&](bool a, bool b, bool bFirst = false) {
        frame.fill(0);
        if (b && bFirst)
            drawCenteredCaption(52, "BB", 3, 4);
        if (a)
            drawCaption(148, 50, "AAAA", 1, 2);
        if (b && !bFirst)
            drawCenteredCaption(52, "BB", 3, 4);
        return std::vector<uint8_t>(frame.begin(), frame.end());
    };
    EXPECT_TRUE(drawnAt(9) == byHand(false, false));
    EXPECT_TRUE(drawnAt(10) == byHand(true, false));
    EXPECT_TRUE(drawnAt(14) == byHand(true, false));
    EXPECT_TRUE(drawnAt(15) == byHand(true, true));
    EXPECT_FALSE(drawnAt(15) == byHand(true, true, true)) << "the fixture shows the order";
    EXPECT_TRUE(drawnAt(20) == byHand(true, false));
    EXPECT_TRUE(drawnAt(21) == byHand(false, false));
}

// The tables are the show's captions as data: each table's cues lie within its
// scene, one scene after the other up to the end of the show, and every
// caption is printable and lies inside the frame with its outline and accents.
TEST(CaptionTimeline, EveryCaptionIsPrintableInsideTheFrameAndWithinItsScene) {
    int cues = 0;
    for (int t = 0; t < CAPTION_TABLE_COUNT; ++t) {
        const CaptionTable& table = *CAPTION_TABLES[t];
        // A scene ends where the next table's clock base begins, and the last one ends with the
        // show.
        const int sceneEnd =
            t + 1 < CAPTION_TABLE_COUNT ? CAPTION_TABLES[t + 1]->clockBase : SHOW_END;
        EXPECT_EQ(table.clockBase, t == 0 ? 0 : CREDITS_START) << "table " << t;
        for (int i = 0; i < table.count; ++i) {
            const CaptionCue& cue = table.cues[i];
            const std::string what = "table " + std::to_string(t) + " cue " + std::to_string(i);
            EXPECT_LE(0, cue.first) << what;
            EXPECT_LE(cue.first, cue.last) << what;
            // Cue times are relative to the table, so the base is added. The last clock is
            // inclusive and must therefore stay below the end of the scene.
            EXPECT_LT(table.clockBase + cue.last, sceneEnd) << what;
            const size_t n = std::strlen(cue.text);
            ASSERT_GT(n, 0u) << what;
            int cells = 0;
            for (size_t k = 0; k < n; ++k) {
                const unsigned char b = static_cast<unsigned char>(cue.text[k]);
                EXPECT_TRUE(b >= 32 && b <= 126) << what;
                // The marks ', ~ and ^ are drawn over a letter and take no cell of their own:
                // "Na~o" has four characters but three cells.
                cells += b != '\'' && b != '~' && b != '^';
            }
            // Centring counts the accent marks as characters, although they add no width. "NA~O
            // CONSIGO VER NADA!" has 22 characters and 21 cells, so it starts at 160 - 88 = 72 and
            // ends at 72 + 168 = 240.
            const int x = cue.x == CENTRED ? 160 - 4 * static_cast<int>(n) : cue.x;
            EXPECT_GE(x - 2, 0) << what;  // a circumflex and its outline, left of the cell
            EXPECT_LE(x + 8 * cells, SCREEN_WIDTH) << what;
            EXPECT_GE(cue.y - 3, 0) << what;  // an accent two rows up, and its outline
            EXPECT_LE(cue.y + 9, SCREEN_HEIGHT) << what;
            ++cues;
        }
    }
    // Without this, tables with no cues at all would pass.
    EXPECT_GT(cues, 0);
}

TEST_F(Script, OpeningTimelineBoundaries) {
    // Rows sit on either side of a change, such as 39 and 40 where the title appears. They needn't
    // be in clock order, because the frame is cleared each time and the captions must follow from
    // the clock alone. No row lies from 900 to 1009, where the brightness label and slider would
    // be in the picture as well.
    const struct {
        int16_t clock;
        std::vector<CaptionCue> drawn;
    } cases[] = {
        {1, {}},
        {39, {}},
        {40, {TITLE_251_252}},
        {45, {TITLE_252_253}},
        {49, {TITLE_252_253}},
        {50, {TITLE_252_255}},
        {139, {TITLE_252_255}},
        {140, {TITLE_252_253}},
        {149, {TITLE_251_252}},
        {150, {}},
        {279, {}},
        {280, {caption(50, 30, "Cade^ no's?", 251, 253)}},
        {349, {caption(50, 30, "Cade^ no's?", 251, 253)}},
        {350, {caption(120, 160, "Onde esta' voce^?", 251, 253)}},
        {530, {ESCURO}},
        {531, {ESCURO, QUASE_NADA}},
        {605, {ESCURO, QUASE_NADA, CEGO}},
        {606, {ESCURO, QUASE_NADA, CEGO, NADA}},
        {639, {ESCURO, QUASE_NADA, CEGO, NADA}},
        {640, {}},
        {680,
         {caption(C, 10, "Culpa desse usua'rio!", 251, 253),
          caption(C, 20, "Nem sabe configurar o monitor...", 251, 253)}},
        {780, {LOGICO}},
        {781, {LOGICO, dot(154)}},
        {859, {LOGICO, dot(154), dot(162), dot(170), dot(178)}},
        {860, {LOGICO_8, E_AI}},
        {880, {LOGICO_8, E_AI}},
        {881, {LOGICO_8, E_AI, dot(194)}},
        {1139, {FACIL, caption(C, 140, "Fa'cil, mas...", 252, 255)}},
        {1140, {caption(C, 140, "... e aquela garrafa?", 252, 255)}},
        {1019, {}},
        {1020, {FACIL}},
        {1070, {FACIL, caption(C, 140, "Fa'cil, mas...", 252, 255)}},
        {1549,
         {caption(C, 140, "O nosso tempo se esgotou.", 252, 255),
          caption(C, 150, "Ficamos configurando o monitor!", 252, 255)}},
        {1550, {}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> drawn = drawnBy(c.clock);
        if (c.clock > 900) {
            // The bottle is tested on its own below; take it out of the picture.
            for (int i = 188 * 320; i < 195 * 320; ++i)
                if (drawn[i] >= 100 && drawn[i] <= 102)
                    drawn[i] = 0;
        }
        EXPECT_TRUE(drawn == captions(c.drawn)) << "clock " << c.clock;
    }
}

TEST_F(Script, ClockZeroOnlyBlacksOutTheColoursOfThePicture) {
    // The palette is copied first because drawing clock 0 changes it in place.
    Palette before;
    std::memcpy(before, currentPalette, sizeof before);
    const std::vector<uint8_t> drawn = drawnBy(0);
    EXPECT_TRUE(std::all_of(drawn.begin(), drawn.end(), [](uint8_t v) { return v == 0; }));
    // The picture has the first 250 colours, three bytes each. Entries 250 to 255 keep their
    // values, and the captions' colours 251 to 255 are among them.
    for (int i = 0; i < 750; ++i)
        ASSERT_EQ(currentPalette[i], 0) << i;
    for (int i = 750; i < 768; ++i)
        EXPECT_EQ(currentPalette[i], before[i]) << i;
    EXPECT_EQ(counter.paletteLoads(), 1);
    // The registers must hold the blackened palette, not just the copy in memory.
    EXPECT_EQ(0, std::memcmp(emulator::vgaState().dac.data(), currentPalette, 768));
}

TEST_F(Script, TheBottleRollsAlongTheBottomEdge) {
    // The columns follow 160 + (clock - 900) / 4, rounded down. Clock 1416 gives 160 + 129 = 289,
    // which leaves 31 of the 32 columns before the right edge at 320; clock 1540 gives 320, just
    // off the screen.
    const struct {
        int16_t clock;
        int visibleX;  // first column showing the bottle, -1 for none
        int frame;
        int visibleColumns;
    } cases[] = {
        {900, -1, 0, 0},   {901, 160, 0, 32},  {912, 163, 1, 32},  {944, 171, 2, 32},
        {960, 175, 0, 32}, {1415, 288, 0, 32}, {1416, 289, 0, 31}, {1539, 319, 0, 1},
        {1540, -1, 0, 0},  {1619, -1, 0, 0},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> drawn = drawnBy(c.clock);
        int first = -1;
        int columns = 0;
        int value = 0;
        for (int x = 0; x < 320; ++x) {
            const uint8_t v = drawn[191 * 320 + x];  // below the slider bars, which end at row 188
            if (v < 100 || v > 102)
                continue;
            if (first < 0) {
                first = x;
                value = v;
            }
            ++columns;
            // Row 194 is the bottle's last, so it must match row 191 and the row below must be
            // empty.
            EXPECT_EQ(drawn[194 * 320 + x], v)
                << "clock " << c.clock << ": the bottle is 7 rows high";
            EXPECT_EQ(drawn[195 * 320 + x], 0) << "clock " << c.clock;
        }
        EXPECT_EQ(first, c.visibleX) << "clock " << c.clock;
        EXPECT_EQ(columns, c.visibleColumns) << "clock " << c.clock;
        // With no bottle in the row, value is still 0 and says nothing about a frame.
        if (first >= 0) {
            EXPECT_EQ(value - 100, c.frame) << "clock " << c.clock;
        }
    }
}

TEST_F(Script, BrightnessLevelByClock) {
    // The level is (clock - 920) / 5 rounded down, held at 0 before 925 and at 14 from 990. Clock
    // 989 gives 69 / 5 = 13.
    const int16_t cases[][2] = {{900, 0},  {924, 0},  {925, 1},  {929, 1},  {930, 2},
                                {985, 13}, {989, 13}, {990, 14}, {1009, 14}};
    for (const auto& [clock, level] : cases)
        EXPECT_EQ(brightnessLevel(clock), level) << clock;
}

TEST_F(Script, BrightnessFrameDrawsLabelSliderAndTheCaptionsStillOnScreen) {
    // The clocks stand on both sides of 920 and 950, where a caption ends, and include 990, where
    // the level reaches its top.
    for (int16_t clock : {900, 919, 920, 949, 950, 990, 1009}) {
        std::vector<uint8_t> drawn = drawnBy(clock);
        for (int i = 188 * 320; i < 195 * 320; ++i)
            if (drawn[i] >= 100 && drawn[i] <= 102)
                drawn[i] = 0;

        std::vector<CaptionCue> list;
        if (clock < 920)
            list.push_back(E_AI);
        if (clock < 950)
            list.push_back(caption(10, 10, "Lo'gico! Olha so'.........", 251, 253));
        // Called for what it leaves in the frame; the label and slider are drawn over it and the
        // returned copy isn't needed.
        captions(list);
        drawBigText(5, 150, "BRIGHTNESS", 254);
        // Worked out here without brightnessLevel, so an error in that function can't hide in both
        // pictures. At clock 949 it is 29 / 5 = 5.
        const int level = clock < 925 ? 0 : clock >= 990 ? 14 : (clock - 920) / 5;
        // Bars stand 9 pixels apart from x 5. The one at the current level is wider and shorter:
        // at level 5, x is 50 and the marker's bounds are 49 and 56 across, 175 and 183 down. As
        // the level stops at 14, the last five bars are never the marker.
        for (int16_t i = 0; i < 20; ++i) {
            const int16_t x = static_cast<int16_t>(9 * i + 5);
            if (i == level) {
                fillRect(static_cast<int16_t>(x - 1), 175, static_cast<int16_t>(x + 6), 183, 254);
            } else {
                fillRect(x, 170, static_cast<int16_t>(x + 5), 188, 254);
            }
        }
        EXPECT_TRUE(drawn == std::vector<uint8_t>(frame.begin(), frame.end())) << "clock " << clock;
    }
}

TEST_F(Script, BrightnessRampsThePictureUpAndLoadsTheSavedPaletteAt990) {
    // Three separate values make each source easy to tell: 63 for the saved palette, 0 for the
    // working picture colours and 7 for the caption colours.
    for (int i = 0; i < 768; ++i)
        savedPalette[i] = 63;
    for (int i = 0; i < 750; ++i)
        currentPalette[i] = 0;
    for (int i = 750; i < 768; ++i)
        currentPalette[i] = 7;
    // Each value is 63 * (clock - 920) / 70 rounded down, for clocks 945 to 985 in fives. At 945
    // that is 63 * 25 / 70 = 22, and at 985 it is 63 * 65 / 70 = 58.
    const int expected[] = {22, 27, 31, 36, 40, 45, 49, 54, 58};
    int step = 0;
    for (int16_t clock = 900; clock <= 1009; ++clock) {
        // The counter runs for the whole test, so the loads of one frame are the difference across
        // the call.
        const int loadsBefore = counter.paletteLoads();
        drawnBy(clock);
        const int loads = counter.paletteLoads() - loadsBefore;
        if (clock > 940 && clock < 990 && clock % 5 == 0) {
            ASSERT_EQ(loads, 1) << "clock " << clock;
            EXPECT_EQ(currentPalette[0], expected[step]) << "clock " << clock;
            // Component 749 is the last one that belongs to the picture, so both ends of the
            // ramped range are checked.
            EXPECT_EQ(currentPalette[749], expected[step]) << "clock " << clock;
            EXPECT_EQ(emulator::vgaState().dac[0], expected[step]) << "clock " << clock;
            ++step;
        } else if (clock == 990) {
            ASSERT_EQ(loads, 1);
            EXPECT_EQ(emulator::vgaState().dac[0], 63) << "the registers get the saved palette";
            EXPECT_EQ(currentPalette[0], 58) << "while the working palette keeps 65/70";
        } else {
            EXPECT_EQ(loads, 0) << "clock " << clock;
        }
        EXPECT_EQ(currentPalette[750], 7) << "the caption colours are never ramped";
    }
    // All nine expected values were reached, none skipped.
    EXPECT_EQ(step, 9);
}

TEST_F(Script, CreditsShowTheirCaptionPairsInTurn) {
    const CaptionCue QUE_DROGA[] = {caption(C, 140, "Que droga!", 252, 255),
                                    caption(C, 150, "O demo ja' acabou!", 252, 255)};
    const CaptionCue LADO_BOM[] = {caption(C, 140, "Olha o lado bom...", 252, 255),
                                   caption(C, 150, "Poderia ter sido pior!", 252, 255)};
    const CaptionCue PIOR[] = {caption(C, 140, "Seria pior se...", 252, 255),
                               caption(C, 150, "Cai'ssem mais kelvinos.", 252, 255)};
    const CaptionCue OU_SE[] = {caption(C, 140, "Ou se...", 252, 255),
                                caption(C, 150, "A imagem ficasse preto e branco.", 252, 255)};
    // Each pair is checked on its first and last frame, so a change of pair off by one clock
    // fails. The two title lines are expected throughout, also where pair is null.
    const struct {
        int16_t t;
        const CaptionCue* pair;
    } cases[] = {{0, nullptr},    {99, nullptr},   {100, QUE_DROGA}, {199, QUE_DROGA},
                 {200, LADO_BOM}, {329, LADO_BOM}, {330, PIOR},      {499, PIOR},
                 {500, OU_SE},    {599, OU_SE},    {600, nullptr},   {779, nullptr}};
    for (const auto& c : cases) {
        std::vector<CaptionCue> list = {KELVINOS, ZVK};
        // The end pointer relies on each array above holding exactly two cues.
        if (c.pair)
            list.insert(list.end(), c.pair, c.pair + 2);
        EXPECT_TRUE(drawnBy(static_cast<int16_t>(1620 + c.t)) == captions(list)) << "t " << c.t;
    }
}

TEST_F(Script, GreyBlendExamples) {
    // Only the first four entries of the working palette are set. The last one is already grey and
    // must come out unchanged, while the others must end with three equal components.
    const uint8_t start[4][3] = {{63, 0, 0}, {20, 40, 60}, {63, 63, 0}, {30, 30, 30}};
    std::memcpy(currentPalette, start, sizeof start);
    struct Expect {
        int16_t t;
        int entry;
        uint8_t rgb[3];
    };
    const Expect expected[] = {
        {510, 0, {58, 2, 2}},   {515, 0, {54, 3, 3}},   {520, 0, {47, 6, 6}},
        {560, 0, {16, 16, 16}}, {599, 0, {16, 16, 16}}, {599, 1, {35, 35, 35}},
        {599, 2, {36, 36, 36}}, {599, 3, {30, 30, 30}},
    };
    // A cursor into expected, whose rows must be in rising order of t. A row out of order would
    // hold it up, and the count after the loop would then fail.
    size_t next = 0;
    int loads = 0;
    for (int16_t t = 500; t <= 600; ++t) {
        const int before = counter.paletteLoads();
        drawnBy(static_cast<int16_t>(1620 + t));
        loads += counter.paletteLoads() - before;
        // Loads fall on every fifth frame from 500 to 595, which makes the 20 counted below; frame
        // 600 is already past the blend.
        EXPECT_EQ(counter.paletteLoads() - before, t % 5 == 0 && t < 600 ? 1 : 0) << "t " << t;
        // A loop rather than a single test, because four rows share t 599. No load falls on that
        // frame, so it shows what the step at 595 left behind.
        for (; next < std::size(expected) && expected[next].t == t; ++next) {
            const Expect& e = expected[next];
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(currentPalette[3 * e.entry + k], e.rgb[k])
                    << "t " << t << " entry " << e.entry;
        }
    }
    EXPECT_EQ(next, std::size(expected));
    EXPECT_EQ(loads, 20);
    EXPECT_EQ(0, std::memcmp(emulator::vgaState().dac.data(), currentPalette, 768));
}

TEST_F(Script, AdvanceShowRunsTheLastFrameThenEndsForGood) {
    // The last clock value that still draws: the call returns 0 and moves the clock to 2400, where
    // the show is over.
    showClock = 2399;
    frame.fill(0);
    EXPECT_EQ(advanceShow(), 0);
    EXPECT_EQ(showClock, 2400);
    EXPECT_TRUE(std::vector<uint8_t>(frame.begin(), frame.end()) == captions({KELVINOS, ZVK}));
    for (int call = 0; call < 3; ++call) {
        // Cleared before each call, so an empty frame afterwards proves that nothing was drawn.
        frame.fill(0);
        EXPECT_EQ(advanceShow(), -1);
        EXPECT_EQ(showClock, 2400);
        EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [](uint8_t v) { return v == 0; }));
    }
    // The end depends on the clock alone. Once it is set back, the show advances again, here
    // across the step from the opening to the credits.
    showClock = 1619;
    advanceShow();
    EXPECT_EQ(showClock, 1620);
}

}  // namespace
