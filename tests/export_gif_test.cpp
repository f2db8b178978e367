// A clip of the show as an animated GIF: decoded with giflib, every tick shows
// the frame it stands for.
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
    EXPECT_NEAR(static_cast<double>(playback.totalDelay), 101 * 100.0 / emulator::PIT_HZ, 1.0)
        << "101 ticks long";
}

}  // namespace
