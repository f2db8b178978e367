// The animated GIF of the show: decoded with giflib, every tick shows the
// picture the monitor showed, for as long as the real timeline says.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/export_support.h"
#include "tests/program_runner.h"

namespace {

using namespace export_testing;
using testing_support::rendererPath;
using testing_support::runProgram;
using testing_support::startProgram;
using testing_support::TemporaryDirectory;
using testing_support::waitForProgram;

struct GifCase {
    const char* name;
    std::vector<std::string> options;
    long frames;
    int scale;
    int height;
    bool projectPictures = false;  // the pictures in data/, where they are
};

class GifExport : public ::testing::TestWithParam<GifCase> {};

TEST_P(GifExport, EveryTickShowsTheMonitorsPictureOnTheRealTimeline) {
    const GifCase& c = GetParam();
    TemporaryDirectory dir;
    std::string pictures = dir.path();
    if (c.projectPictures) {
        pictures = std::string(KELVINOS_SOURCE_DIR) + "/data";
        if (!std::filesystem::exists(pictures + "/SCEN2.PCX"))
            GTEST_SKIP() << "no pictures in " << pictures;
    } else {
        writeShowPictures(pictures);
    }
    std::vector<std::string> arguments = {
        "--data", pictures, "--gif", dir.file("show.gif"), "--trace", dir.file("trace.bin")};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const auto result = runProgram(rendererPath(), arguments);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;

    const TracePictures expected(dir.file("trace.bin"));
    ASSERT_EQ(expected.size(), c.frames);
    long mismatches = 0;
    const Playback playback =
        playGif(dir.file("show.gif"), c.frames, [&](long k, const Rgb& screen) {
            const Rgb want = c.scale == 1 && c.height == HEIGHT
                                 ? expected.picture(k)
                                 : enlarge(expected.picture(k), c.scale, c.height);
            if (screen != want && mismatches++ < 3)
                ADD_FAILURE() << "tick " << k << " shows another picture";
        });
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(playback.width, WIDTH * c.scale);
    EXPECT_EQ(playback.height, c.height);
    EXPECT_EQ(playback.repeats, 0) << "loops for ever";
    EXPECT_LT(playback.images, c.frames) << "ticks that change nothing should add no image";
    EXPECT_NEAR(static_cast<double>(playback.totalDelay),
                static_cast<double>(c.frames) * 100.0 / pc::PIT_HZ, 1.0);
    EXPECT_LE(playback.worstStartError, 1.0);
}

// --from 1100 --to 1200: 101 ticks, the first with frame 1100's whole picture
// and colours, each the picture of its frame in the whole show and the one
// --frame N --png writes for it.
TEST(GifClip, HoldsItsFramesAndNoOthers) {
    constexpr long FIRST = 1100;
    constexpr long LAST = 1200;
    TemporaryDirectory dir;
    writeShowPictures(dir.path());
    const auto whole = runProgram(rendererPath(), {"--data", dir.path(), "--trace", dir.file("t")});
    ASSERT_EQ(whole.exitStatus, 0) << whole.standardError;
    const TracePictures expected(dir.file("t"));
    const auto result =
        runProgram(rendererPath(), {"--data", dir.path(), "--gif", dir.file("clip.gif"), "--from",
                                    std::to_string(FIRST), "--to", std::to_string(LAST)});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;

    // One renderer for each frame alone, a few at a time.
    const auto singlePath = [&](long frame) { return dir.file(std::to_string(frame) + ".png"); };
    for (long batch = FIRST; batch <= LAST; batch += 8) {
        std::vector<pid_t> running;
        for (long frame = batch; frame < batch + 8 && frame <= LAST; ++frame)
            running.push_back(startProgram(rendererPath(),
                                           {"--data", dir.path(), "--frame", std::to_string(frame),
                                            "--png", singlePath(frame)},
                                           dir.file("out"), dir.file("err")));
        for (const pid_t pid : running)
            ASSERT_EQ(waitForProgram(pid), 0) << "--frame --png";
    }

    long mismatches = 0;
    const Playback playback =
        playGif(dir.file("clip.gif"), LAST - FIRST + 1, [&](long k, const Rgb& screen) {
            const long frame = FIRST + k;
            if (screen != expected.picture(frame) && mismatches++ < 3)
                ADD_FAILURE() << "tick " << k << " does not show frame " << frame;
            if (screen != decodePng(singlePath(frame)).rgb && mismatches++ < 3)
                ADD_FAILURE() << "tick " << k << " differs from --frame " << frame << " --png";
        });
    EXPECT_EQ(mismatches, 0);
    EXPECT_NEAR(static_cast<double>(playback.totalDelay), 101 * 100.0 / pc::PIT_HZ, 1.0)
        << "101 ticks long";
}

INSTANTIATE_TEST_SUITE_P(
    Shows, GifExport,
    ::testing::Values(
        GifCase{"WholeShow", {}, kelvinos::SHOW_FRAMES, 1, 200},
        GifCase{"EndedByEscScaledAndCorrected",
                {"--key", "300:27", "--scale", "2", "--aspect"},
                315,
                2,
                480},
        GifCase{"WholeShowWithTheProjectsPictures", {}, kelvinos::SHOW_FRAMES, 1, 200, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --loop N: the animation plays N times; 0, as without it, for ever.
TEST(GifLoop, PlaysAsOftenAsAsked) {
    TemporaryDirectory dir;
    writeShowPictures(dir.path());
    for (const auto& [loop, repeats] :
         {std::pair{"0", 0}, std::pair{"1", -1}, std::pair{"3", 2}, std::pair{"65535", 65534}}) {
        const std::string gif = dir.file(std::string(loop) + ".gif");
        const auto result = runProgram(rendererPath(), {"--data", dir.path(), "--quiet", "--to",
                                                        "3", "--loop", loop, "--gif=" + gif});
        ASSERT_EQ(result.exitStatus, 0) << result.standardError;
        EXPECT_EQ(result.standardOutput, "") << "--quiet prints no banner";
        EXPECT_EQ(playGif(gif, 4, [](long, const Rgb&) {}).repeats, repeats) << "--loop " << loop;
    }
}

}  // namespace
