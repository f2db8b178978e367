// The PCX writer, and the three pictures the show reads: that the committed
// files are what the picture program draws, that the show's loader takes them,
// and that the scenery gives the walkers the ground they need.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/show_entry.h"
#include "graphics/display.h"
#include "graphics/pcx_loader.h"
#include "tests/file_contents.h"
#include "tools/ground_map.h"
#include "tools/pcx_reader.h"
#include "tools/pcx_writer.h"
#include "tools/picture_art.h"
#include "tools/show_palette.h"
#include "walkers/walkers.h"

namespace {

using testing_support::readFileBytes;

std::string dataPath(const std::string& name) {
    return std::string(KELVINOS_SOURCE_DIR) + "/data/" + name;
}

std::array<uint8_t, 768> testPalette() {
    std::array<uint8_t, 768> palette{};
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<uint8_t>(255 - i % 256);
    return palette;
}

// Low byte first, as PCX stores its 16-bit numbers. The bytes are widened to int before the shift,
// so 0xFF 0xFF gives 65535; `at + 1` must lie inside the file.
int word(const std::vector<uint8_t>& file, size_t at) {
    return file[at] | (file[at + 1] << 8);
}

// --- The writer ----------------------------------------------------------------

TEST(PcxWriter, WritesTheHeaderOfAn8BitOnePlaneRunLengthCodedPicture) {
    // The width is odd, so a writer that padded lines to an even length would put 14 and not 13 at
    // byte 66.
    const std::vector<uint8_t> pixels(13 * 7, 5);
    const auto palette = testPalette();
    const std::vector<uint8_t> file = pcx::encodePcx(pixels.data(), 13, 7, palette.data());
    // This must hold before the checks below, which index from the end: with fewer than 769 bytes,
    // size() - 769 would wrap round to a huge offset.
    ASSERT_GE(file.size(), 128u + 769u);
    EXPECT_EQ(file[0], 10);  // manufacturer
    EXPECT_EQ(file[1], 5);   // version with the 256-colour palette
    EXPECT_EQ(file[2], 1);   // run-length coded
    EXPECT_EQ(file[3], 8);   // bits a pixel
    EXPECT_EQ(word(file, 4), 0);
    EXPECT_EQ(word(file, 6), 0);
    EXPECT_EQ(word(file, 8), 12);  // right and bottom, inclusive
    EXPECT_EQ(word(file, 10), 6);
    EXPECT_EQ(file[65], 1);         // planes
    EXPECT_EQ(word(file, 66), 13);  // bytes a line, no padding
    EXPECT_EQ(word(file, 68), 1);   // colour palette
    EXPECT_EQ(file[file.size() - 769], 0x0C);
    EXPECT_TRUE(std::equal(palette.begin(), palette.end(), file.end() - 768));
}

TEST(PcxWriter, CodesRunsWithinLinesAndValuesFromC0AsRuns) {
    struct Case {
        std::vector<uint8_t> pixels;
        int width;
        std::vector<uint8_t> coded;
    };
    // A byte from 0xC0 up is read as a count in its low six bits, so the pixels 0xC0 and 0xFF need
    // a count of one, 0xC1, before them, while 0xBF stands as it is. 130 nines split into 63 + 63
    // + 4, coded with 0xFF, 0xFF and 0xC4.
    const std::vector<Case> cases = {
        {{1, 2, 3}, 3, {1, 2, 3}},
        {{7, 7, 7, 7, 7, 7}, 3, {0xC3, 7, 0xC3, 7}},  // a run stops at the end of a line
        {{0xC0, 0xFF, 0xBF}, 3, {0xC1, 0xC0, 0xC1, 0xFF, 0xBF}},
        {std::vector<uint8_t>(130, 9), 130, {0xFF, 9, 0xFF, 9, 0xC4, 9}},  // 63 at most
    };
    for (const Case& c : cases) {
        const int height = static_cast<int>(c.pixels.size()) / c.width;
        EXPECT_EQ(pcx::encodePixels(c.pixels.data(), c.width, height), c.coded)
            << c.pixels.size() << " pixels, " << c.width << " a line";
    }
}

TEST(PcxWriter, ReadsBackEveryValueAndLineLength) {
    for (const int width : {1, 10, 32, 63, 64, 129, 320}) {
        const int height = 5;
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
        // Three 0xC5 in every seven pixels give short runs of a value that cannot be a literal;
        // the other four step by 37 and mix literals with single high values. At some widths the
        // line ends cut the runs.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>(i % 7 < 3 ? 0xC5 : (i * 37) % 256);
        const auto palette = testPalette();
        pcx::DecodedPcx decoded;
        std::string error;
        ASSERT_TRUE(pcx::decodePcx(pcx::encodePcx(pixels.data(), width, height, palette.data()),
                                   decoded, error))
            << error;
        EXPECT_EQ(decoded.width, width);
        EXPECT_EQ(decoded.height, height);
        EXPECT_EQ(decoded.pixels, pixels);
        EXPECT_EQ(decoded.palette, palette);
    }
}

TEST(PcxWriter, RefusesSizesItCannotWrite) {
    const std::vector<uint8_t> pixels(4, 0);
    const auto palette = testPalette();
    EXPECT_THROW(pcx::encodePcx(pixels.data(), 0, 1, palette.data()), std::invalid_argument);
    EXPECT_THROW(pcx::encodePcx(pixels.data(), 1, 0, palette.data()), std::invalid_argument);
    // For a width of 65,536 the inclusive right edge, 65,535, would still fit in two bytes, but
    // the bytes a line, which equal the width, would not.
    EXPECT_THROW(pcx::encodeHeader(65536, 1), std::invalid_argument);
    EXPECT_THROW(pcx::encodePixels(nullptr, 2, 2), std::invalid_argument);
    EXPECT_THROW(pcx::encodePalette(nullptr), std::invalid_argument);
}

// Strictly, every case is refused; by the show's rules, those with pixels to
// show are read.
TEST(PcxReader, RejectsDamagedFilesThatTheWriterMadeWhole) {
    const std::vector<uint8_t> pixels = {1, 2, 3, 4, 0xD0, 0xD0};
    const auto palette = testPalette();
    const std::vector<uint8_t> header = pcx::encodeHeader(3, 2);
    // This gives 1, 2, 3, 4, 0xC2, 0xD0: the last two pixels are one run, so the case that cuts
    // two bytes loses both and has 4 of its 6 pixels.
    const std::vector<uint8_t> coded = pcx::encodePixels(pixels.data(), 3, 2);
    const std::vector<uint8_t> trailer = pcx::encodePalette(palette.data());
    auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> out;
        for (const auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    std::vector<uint8_t> noMarker = join({header, coded, trailer});
    noMarker[header.size() + coded.size()] = 0;
    std::vector<uint8_t> fourPlanes = join({header, coded, trailer});
    fourPlanes[65] = 4;
    // The four ones fill the first line and put one pixel on the second, so with 4 and 0xD0 after
    // them the lines are 1 1 1 and 1 4 0xD0.
    const std::vector<uint8_t> crossingRun = {0xC4, 1, 4, 0xC1,
                                              0xD0};                 // a run of 4 on a 3-pixel line
    const std::vector<uint8_t> longLastRun = {1, 2, 3, 4, 0xC5, 9};  // 5 where 2 are left
    // Right and bottom edges of 0xFFFF ask for 2^32 pixels, a product that wraps to 0 in 32-bit
    // arithmetic.
    std::vector<uint8_t> huge = join({header, coded, trailer});
    for (size_t at : {8, 9, 10, 11})
        huge[at] = 0xFF;  // 65,536 x 65,536
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        std::vector<uint8_t> shown = {};  // by the show's rules; empty: refused
    };
    const Case cases[] = {
        {"shorter than a header and a palette",
         std::vector<uint8_t>(header.begin(), header.end() - 1)},
        {"no marker", noMarker},
        {"four planes", fourPlanes},
        {"pixels cut short", join({header, {coded.begin(), coded.end() - 2}, trailer})},
        {"bytes after the pixels", join({header, coded, {0}, trailer}), pixels},
        {"a run across a line end", join({header, crossingRun, trailer}), {1, 1, 1, 1, 4, 0xD0}},
        {"a run past the last pixel", join({header, longLastRun, trailer}), {1, 2, 3, 4, 9, 9}},
        {"more pixels than the file can hold", huge},
    };
    for (const Case& c : cases) {
        pcx::DecodedPcx decoded;
        std::string error;
        EXPECT_FALSE(pcx::decodePcx(c.file, decoded, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        const bool read = pcx::decodePcx(c.file, decoded, error, pcx::PcxRules::Show);
        EXPECT_EQ(read, !c.shown.empty()) << c.what << ": " << error;
        if (read) {
            EXPECT_EQ(decoded.pixels, c.shown) << c.what;
            EXPECT_EQ(decoded.palette, palette) << c.what;
        }
    }
}

// --- The committed pictures ------------------------------------------------------

struct ShownPicture {
    const char* name;
    int width;
    int height;
};
// Ten walker frames of 10 x 10 and three bottle frames of 32 x 7 are stacked in one column, which
// gives the heights 100 and 21; the scenery is a single 320 x 200 picture.
constexpr ShownPicture SHOWN[] = {
    {"KELV2.PCX", 10, 100}, {"GARRA.PCX", 32, 21}, {"SCEN2.PCX", 320, 200}};

TEST(ShowPictures, CommittedFilesAreWhatThePictureProgramDraws) {
    const std::vector<art::PictureFile> drawn = art::showPictureFiles();
    // The loop below goes through what the program draws, so the count is compared first; a
    // picture dropped from the program would otherwise pass unseen.
    ASSERT_EQ(drawn.size(), std::size(SHOWN));
    for (const art::PictureFile& file : drawn) {
        EXPECT_TRUE(readFileBytes(dataPath(file.name)) == file.bytes)
            << "data/" << file.name << " differs from what tools/draw_pictures writes; run the "
            << "pictures target (or draw_pictures data) and commit the result";
    }
}

// The comparison with the committed files can hold only while drawing gives the same bytes on each
// call. State carried from one call to the next, or a random source without a fixed seed, would
// show here.
TEST(ShowPictures, DrawingIsTheSameEveryTime) {
    const std::vector<art::PictureFile> first = art::showPictureFiles();
    const std::vector<art::PictureFile> second = art::showPictureFiles();
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(first[i].bytes == second[i].bytes) << first[i].name;
}

TEST(ShowPictures, EachDecodesToItsSizeWithTheShowPalette) {
    const std::array<uint8_t, 768> palette = art::showPaletteBytes();
    for (const ShownPicture& shown : SHOWN) {
        pcx::DecodedPcx decoded;
        std::string error;
        ASSERT_TRUE(pcx::decodePcx(readFileBytes(dataPath(shown.name)), decoded, error))
            << shown.name << ": " << error;
        EXPECT_EQ(decoded.width, shown.width) << shown.name;
        EXPECT_EQ(decoded.height, shown.height) << shown.name;
        EXPECT_EQ(decoded.palette, palette) << shown.name;
    }
}

TEST(ShowPictures, TheShowsLoaderTakesEachWithoutComplaint) {
    for (const ShownPicture& shown : SHOWN) {
        pcx::DecodedPcx expected;
        std::string error;
        ASSERT_TRUE(pcx::decodePcx(readFileBytes(dataPath(shown.name)), expected, error)) << error;
        const std::string path = dataPath(shown.name);
        std::vector<uint8_t> buffer(expected.pixels.size() + 16, 0xEE);
        ASSERT_EQ(kelvinos::loadPcx(path.c_str(), buffer.data(),
                                    static_cast<uint16_t>(expected.pixels.size())),
                  kelvinos::PCX_LOADED)
            << shown.name;
        EXPECT_TRUE(std::equal(expected.pixels.begin(), expected.pixels.end(), buffer.begin()))
            << shown.name;
        EXPECT_EQ(buffer[expected.pixels.size()], 0xEE) << shown.name;
        for (int j = 0; j < 768; ++j)
            ASSERT_EQ(kelvinos::currentPalette[j], expected.palette[j] / 4)
                << shown.name << " " << j;
    }
}

TEST(ShowPictures, CaptionColoursStepUpInOneHue) {
    const art::Palette6& p = art::showPalette();
    int previous = -1;
    for (int i = 251; i <= 255; ++i) {
        const int r = p[3 * i], g = p[3 * i + 1], b = p[3 * i + 2];
        const int brightness = r * 3 + g * 6 + b;
        EXPECT_GT(brightness, previous) << "entry " << i;
        EXPECT_TRUE(r >= g && g >= b) << "entry " << i << " leaves the warm hue of the others";
        previous = brightness;
    }
}

// --- The scenery as the walkers see it ------------------------------------------

class SceneryGround : public ::testing::Test {
  protected:
    // The picture is drawn once and shared by the suite's tests, which read it through at() and
    // solid() and must not change it; TearDownTestSuite frees it.
    static void SetUpTestSuite() { scenery_ = new art::Picture(art::drawScenery()); }
    static void TearDownTestSuite() {
        delete scenery_;
        scenery_ = nullptr;
    }
    // There is no range check: y must be 0 to 199 and x 0 to 319, since an x of 320 would read the
    // first pixel of the next row.
    static uint8_t at(int x, int y) { return scenery_->pixels[static_cast<size_t>(y) * 320 + x]; }
    static bool solid(int x, int y) { return at(x, y) >= kelvinos::SOLID_INDEX; }
    static art::Picture* scenery_;
};
art::Picture* SceneryGround::scenery_ = nullptr;

TEST_F(SceneryGround, KeepsTheCaptionColoursOutOfThePicture) {
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x)
            ASSERT_LT(at(x, y), 250) << "at (" << x << ", " << y << ")";
    }
}

// What the walkers stand on is the ground the picture program designed, and
// nothing drawn over it (grass, rails, trees) took any of it away.
TEST_F(SceneryGround, SolidPixelsAreExactlyTheDesignedGround) {
    // The check works both ways: ground painted over with a low index fails, and so does
    // decoration drawn with an index from SOLID_INDEX up.
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(solid(x, y), art::groundAt(x, y) != art::Ground::None)
                << "at (" << x << ", " << y << ")";
    }
}

TEST_F(SceneryGround, HasAFloorUnderTheThreeStartingWalkers) {
    for (int x = 149; x <= 171; ++x)
        EXPECT_TRUE(solid(x, 178)) << "column " << x;
    // Room to stand: the sprites' rows 168..177 hold no ground.
    for (int x = 146; x <= 171; ++x) {
        for (int y = 168; y < 178; ++y)
            EXPECT_FALSE(solid(x, y)) << "(" << x << ", " << y << ")";
    }
}

// A walker that falls from the sky at column x (its start row a multiple of 3)
// must come down on ground no more than one row deep, or it can never walk.
TEST_F(SceneryGround, CatchesTheWalkersFallingFromTheSkyNoMoreThanOneRowDeep) {
    for (int x = 110; x <= 209; ++x) {
        // From -9 in steps of 3 the rows tried, y + 10, are 1, 4, 7 and so on to 199, the
        // picture's last, reached at y = 189. Ground under either column, x + 6 or x + 3, stops
        // the fall.
        int y = -9;
        while (y < 190 && !solid(x + 6, y + 10) && !solid(x + 3, y + 10))
            y += 3;
        // This is an ASSERT because with y past 189 the reads below would leave the picture.
        ASSERT_LT(y, 190) << "a walker at x " << x << " falls through the picture";
        const int column = solid(x + 6, y + 10) ? x + 6 : x + 3;
        // The row tried before, y + 7, was clear, and the sprite covers y to y + 9, so ground
        // starting at y + 8 holds two of its rows. With ground from row 177 down a walker stops at
        // y = 168, one row deep; with ground from row 176 it stops there too, but two rows deep,
        // and the test fails.
        EXPECT_FALSE(solid(column, y + 8)) << "a walker at x " << x << " lands two rows deep";
    }
}

// --- The walkers' life on it ------------------------------------------------------

struct Track {
    std::vector<kelvinos::Walker> frames;  // each walker after each frame's step
};

// Runs the crowd over the scenery for the whole show and its 15 dimming frames.
std::vector<Track> liveOnTheScenery() {
    std::vector<uint8_t> scene = art::drawScenery().pixels;
    std::vector<kelvinos::Walker> crowd(kelvinos::WALKER_CAPACITY);
    // Starts afresh whatever an earlier test did. stepWalker is given just an index, so the
    // picture and the crowd reach it through the globals set next; both must be set before the
    // walkers are placed or stepped.
    kelvinos::resetShow();
    kelvinos::sceneImage = scene.data();
    kelvinos::walkers = crowd.data();
    kelvinos::placeWalkers();
    std::vector<Track> tracks(kelvinos::ACTIVE_WALKERS);
    for (int frame = 0; frame < kelvinos::SHOW_FRAMES; ++frame) {
        // Walkers step in index order within a frame, and each is copied right after its own step,
        // so frames[k] is its state after step k + 1.
        for (int16_t i = 0; i < kelvinos::ACTIVE_WALKERS; ++i) {
            kelvinos::stepWalker(i);
            tracks[i].frames.push_back(crowd[i]);
        }
    }
    // The scene and the crowd are locals that end with this function, so later code must set both
    // pointers again before it steps walkers.
    kelvinos::resetShow();
    return tracks;
}

// Whether a walker ended the show turning on the spot, two rows deep in the ground.
bool stuck(const Track& track) {
    // The track must hold at least 30 frames.
    const auto last = track.frames.end() - 30;
    const auto [low, high] = std::minmax_element(
        last, track.frames.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    // A walker that kept between x 100 and 102 spans 2 and counts as stuck; one that went from 100
    // to 110 spans 10 and does not. y is not looked at.
    return high->x - low->x <= 2;
}

// The sprite is 10 x 10, so at x = -9 one column of it still shows and at -10 none does.
bool visible(const kelvinos::Walker& w) {
    return w.x > -10 && w.x < 320 && w.y > -10 && w.y < 200;
}

TEST(WalkersOnTheScenery, StartingWalkersClimbTurnAndFallAndStayInSight) {
    const std::vector<Track> tracks = liveOnTheScenery();
    for (int i = 0; i < 3; ++i) {
        const std::vector<kelvinos::Walker>& f = tracks[i].frames;
        // A walker on the floor at row 178 has y = 168, so a smaller y means that it has stepped
        // up.
        const bool climbed =
            std::any_of(f.begin(), f.end(), [](const auto& w) { return w.y < 168; });
        const bool turned = std::any_of(f.begin(), f.end(), [](const auto& w) { return w.dx < 0; });
        // States from 2 up count as falling and those below 2 as landed, as in the next test. The
        // first frame is left out, so the fall has to show after it.
        const bool fell =
            std::any_of(f.begin() + 1, f.end(), [](const auto& w) { return w.state >= 2; });
        EXPECT_TRUE(climbed) << "walker " << i << " never climbs a step";
        EXPECT_TRUE(turned) << "walker " << i << " never turns at a wall";
        EXPECT_TRUE(fell) << "walker " << i << " never walks off a ledge";
        EXPECT_TRUE(visible(f.back())) << "walker " << i << " is gone at the end";
        EXPECT_FALSE(stuck(tracks[i])) << "walker " << i << " ends stuck in the ground";
    }
}

TEST(WalkersOnTheScenery, FallingWalkersLandAndAtMostTwoGetStuck) {
    const std::vector<Track> tracks = liveOnTheScenery();
    int stuckCount = 0;
    for (int i = 3; i < kelvinos::ACTIVE_WALKERS; ++i) {
        const std::vector<kelvinos::Walker>& f = tracks[i].frames;
        const bool landed =
            std::any_of(f.begin(), f.end(), [](const auto& w) { return w.state < 2; });
        EXPECT_TRUE(landed) << "walker " << i << " never finds ground";
        EXPECT_TRUE(visible(f.back())) << "walker " << i << " is gone at the end";
        stuckCount += stuck(tracks[i]) ? 1 : 0;
    }
    EXPECT_LE(stuckCount, 2);
}

// --- The sprite sheets --------------------------------------------------------------

// Frame f of a sheet of w x h frames.
std::vector<uint8_t> frameOf(const art::Picture& sheet, int w, int h, int f) {
    // Frames lie one below the other in a sheet that must be exactly w wide, so frame f is the w *
    // h bytes from f * w * h on: frame 2 of the bottle sheet is bytes 448 to 671.
    const auto begin = sheet.pixels.begin() + static_cast<long>(f) * w * h;
    return std::vector<uint8_t>(begin, begin + w * h);
}

void expectTransparentAround(const std::vector<uint8_t>& frame, int w, int h,
                             const std::string& what) {
    // Index 0 is the transparent one. Besides the four corners, more than a tenth of the frame
    // must be clear: over 10 of a walker's 100 pixels, over 22 of a bottle's 224.
    EXPECT_EQ(frame[0], 0) << what;
    EXPECT_EQ(frame[w - 1], 0) << what;
    EXPECT_EQ(frame[(h - 1) * w], 0) << what;
    EXPECT_EQ(frame[h * w - 1], 0) << what;
    EXPECT_GT(std::count(frame.begin(), frame.end(), 0), w * h / 10) << what;
    EXPECT_TRUE(std::any_of(frame.begin(), frame.end(), [](uint8_t c) { return c != 0; })) << what;
    EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [](uint8_t c) { return c < 240; }))
        << what << " uses a ground or caption colour";
}

TEST(SpriteSheets, WalkerFramesStandOnTransparencyAndFaceBothWays) {
    const art::Picture sheet = art::drawWalkerSheet();
    // These are ASSERTs because frameOf works out its offsets from the sizes and would read past
    // the end of a smaller sheet.
    ASSERT_EQ(sheet.width, 10);
    ASSERT_EQ(sheet.height, 100);
    for (int f = 0; f <= 8; ++f)
        expectTransparentAround(frameOf(sheet, 10, 10, f), 10, 10,
                                "walker frame " + std::to_string(f));
    const std::vector<uint8_t> unused = frameOf(sheet, 10, 10, 9);
    EXPECT_TRUE(std::all_of(unused.begin(), unused.end(), [](uint8_t c) { return c == 0; }));
    for (int f = 0; f < 4; ++f) {
        const std::vector<uint8_t> right = frameOf(sheet, 10, 10, f);
        const std::vector<uint8_t> left = frameOf(sheet, 10, 10, 4 + f);
        for (int y = 0; y < 10; ++y) {
            // Frame 4 + f is frame f mirrored: column 0 of the left-facing one must equal column 9
            // of the right-facing one.
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(left[y * 10 + x], right[y * 10 + 9 - x]) << "frame " << 4 + f;
        }
    }
    // A walk cycle: no two frames of it alike.
    std::set<std::vector<uint8_t>> distinct;
    for (int f = 0; f < 4; ++f)
        distinct.insert(frameOf(sheet, 10, 10, f));
    EXPECT_EQ(distinct.size(), 4u);
}

TEST(SpriteSheets, BottleHasThreeDifferentFramesOnTransparency) {
    const art::Picture sheet = art::drawBottleSheet();
    ASSERT_EQ(sheet.width, 32);
    ASSERT_EQ(sheet.height, 21);
    std::set<std::vector<uint8_t>> distinct;
    for (int f = 0; f < 3; ++f) {
        distinct.insert(frameOf(sheet, 32, 7, f));
        expectTransparentAround(frameOf(sheet, 32, 7, f), 32, 7,
                                "bottle frame " + std::to_string(f));
    }
    // A set keeps one copy of equal frames, so a repeated frame would bring its size below 3.
    EXPECT_EQ(distinct.size(), 3u);
}

}  // namespace
