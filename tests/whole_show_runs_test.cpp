// Whole runs of the show in the renderer at the moments and on the pictures
// where a fault would hide: ESC at the script's turning points, and sceneries
// that give the walkers ground everywhere, nowhere, or only at the picture's
// edges. Each must play to its end, give the display back and print both
// banners and nothing else; under the sanitizer build any read or write outside
// a buffer fails the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "driver/show_entry.h"
#include "tests/picture_fixtures.h"
#include "tests/program_runner.h"

namespace {

using testing_support::Bytes;
using testing_support::ShowPictures;
using testing_support::TemporaryDirectory;

const std::string DATA_DIR = std::string(KELVINOS_SOURCE_DIR) + "/data";

struct Played {
    int presents = 0;
    int presentsAfterEsc = -1;  // -1: no ESC was read
};

// Plays the show on the pictures in `dataDir`, checks that it ended as it should
// and counts what it presented.
Played play(const std::string& what, const std::string& dataDir,
            const std::vector<std::string>& arguments = {}) {
    TemporaryDirectory out;
    std::vector<std::string> args = {"--data", dataDir, "--trace", out.file("trace.bin")};
    args.insert(args.end(), arguments.begin(), arguments.end());
    const auto result = testing_support::runProgram(testing_support::rendererPath(), args);
    EXPECT_EQ(result.exitStatus, 0) << what;
    EXPECT_EQ(result.standardError, "") << what;
    const std::string& output = result.standardOutput;
    const std::string banner = output.substr(0, output.find('\n'));
    EXPECT_EQ(output, banner + "\n\n" + banner + "\n") << what;

    // Record by record, skipping the frames: a whole show's trace is 150 MB.
    Played played;
    FILE* trace = std::fopen(out.file("trace.bin").c_str(), "rb");
    int firstMode = -1;
    int lastMode = -1;
    bool lastWasMode = false;
    for (int tag; trace && (tag = std::fgetc(trace)) != EOF;) {
        lastWasMode = tag == 'M';
        if (tag == 'M') {
            lastMode = std::fgetc(trace);
            if (firstMode < 0)
                firstMode = lastMode;
        } else if (tag == 'O') {
            std::fseek(trace, 3, SEEK_CUR);
        } else if (tag == 'K') {
            if (std::fgetc(trace) == 27 && played.presentsAfterEsc < 0)
                played.presentsAfterEsc = 0;
        } else if (tag == 'P') {
            std::fseek(trace, 64000, SEEK_CUR);
            ++played.presents;
            if (played.presentsAfterEsc >= 0)
                ++played.presentsAfterEsc;
        } else {
            ADD_FAILURE() << what << ": a trace record of unknown kind " << tag;
            break;
        }
    }
    if (trace)
        std::fclose(trace);
    EXPECT_EQ(firstMode, 0x13) << what;
    EXPECT_TRUE(lastWasMode && lastMode == 3) << what << ": the last thing done is not mode 3";
    return played;
}

TEST(WholeShowRuns, EscAtTheScriptsTurningPoints) {
    if (!std::filesystem::exists(DATA_DIR + "/SCEN2.PCX"))
        GTEST_SKIP() << "the project's pictures are not in data/";
    // The first frames, the ramp's start and end, the credits, the grey blend,
    // the script's last frame, the first and the last frame of its own end.
    for (const int frame : {0, 1, 944, 990, 1619, 2119, 2399, 2400, 2414}) {
        const std::string what = "ESC in frame " + std::to_string(frame);
        const Played played = play(what, DATA_DIR, {"--key", std::to_string(frame) + ":27"});
        // An ESC once the script has ended changes nothing.
        EXPECT_EQ(played.presents, std::min(frame + kelvinos::DIMMING_STEPS, kelvinos::SHOW_FRAMES))
            << what;
        EXPECT_EQ(played.presentsAfterEsc, kelvinos::SHOW_FRAMES - frame >= kelvinos::DIMMING_STEPS
                                               ? kelvinos::DIMMING_STEPS
                                               : kelvinos::SHOW_FRAMES - frame)
            << what;
    }
}

// Sets the scenery pixel (x, y) to what `pixel` gives for it.
Bytes scenery(const std::function<uint8_t(int x, int y)>& pixel) {
    Bytes pixels(320 * 200);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x)
            pixels[static_cast<size_t>(y * 320 + x)] = pixel(x, y);
    }
    return pixels;
}

TEST(WholeShowRuns, HostilePicturesPlayToTheEnd) {
    constexpr uint8_t GROUND = 240;
    constexpr uint8_t AIR = 239;
    uint32_t noise = 12345;
    const struct {
        const char* what;
        Bytes scenery;
        Bytes sheets;  // both sprite sheets filled with it; empty: the plain sheets
    } cases[] = {
        {"ground everywhere", scenery([](int, int) { return GROUND; }), {}},
        {"every pixel 255", scenery([](int, int) { return uint8_t{255}; }), {}},
        {"no ground at all", scenery([](int, int) { return AIR; }), {}},
        {"ground only on the last row",
         scenery([](int, int y) { return y == 199 ? GROUND : AIR; }),
         {}},
        {"ground only on the first row",
         scenery([](int, int y) { return y == 0 ? GROUND : 0; }),
         {}},
        {"ground only in the first and last columns",
         scenery([](int x, int) { return x == 0 || x == 319 ? GROUND : AIR; }),
         {}},
        {"a floor on the last row between walls at the edges",
         scenery([](int x, int y) { return y == 199 || x < 2 || x > 317 ? GROUND : AIR; }),
         {}},
        {"a floor on the last row with the walls open",
         scenery([](int x, int y) { return y == 199 && x > 1 && x < 318 ? GROUND : AIR; }),
         {}},
        {"ground on every other pixel",
         scenery([](int x, int y) { return (x + y) % 2 ? GROUND : AIR; }),
         {}},
        {"ground at random",
         scenery([&](int, int) {
             noise = noise * 1103515245u + 12345u;
             return (noise >> 16) % 3 ? AIR : GROUND;
         }),
         {}},
        {"sprite sheets all 255", testing_support::plainScenery(), Bytes{255}},
        {"sprite sheets all 0", testing_support::plainScenery(), Bytes{0}},
    };
    for (const auto& c : cases) {
        TemporaryDirectory data;
        ShowPictures pictures;
        pictures.scenery = c.scenery;
        if (!c.sheets.empty()) {
            pictures.walkerSheet.assign(pictures.walkerSheet.size(), c.sheets[0]);
            pictures.bottleSheet.assign(pictures.bottleSheet.size(), c.sheets[0]);
        }
        testing_support::writeShowPictures(data.path(), pictures);
        EXPECT_EQ(play(c.what, data.path()).presents, kelvinos::SHOW_FRAMES) << c.what;
    }
}

}  // namespace
