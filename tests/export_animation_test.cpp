// The show as an animated GIF and as an animated WebP: decoded by the
// format's own library, every tick shows the picture the monitor showed, for
// as long as the real timeline says, to the format's time unit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "driver/show_entry.h"
#include "frontends/render/gif_writer.h"
#include "frontends/render/webp_writer.h"
#include "platform/emulated/emulator.h"
#include "tests/export_support.h"
#include "tests/program_runner.h"

namespace {

using namespace export_testing;
using testing_support::rendererPath;
using testing_support::runProgram;
using testing_support::TemporaryDirectory;

// What a viewer of either format shows, times in the format's unit.
struct Shown {
    int width = 0;
    int height = 0;
    // Images stored in the file, which may be fewer than the ticks because one image can last over
    // several.
    int images = 0;
    bool loopsForever = false;
    // When the last image ends. It is a double so that it can be compared with the exact,
    // fractional time.
    double end = 0;
    double worstStartError = 0;
};
using AtTick = std::function<void(long, const Rgb&)>;

// Hides the difference between the two decoders, so one test body serves both formats. The play
// member is a plain function pointer, which is why the lambdas below capture nothing.
struct Format {
    const char* option;
    const char* extension;
    // GIF counts in hundredths of a second and WebP in milliseconds, so the same half unit allows
    // ten times less error in a WebP.
    double unitsPerSecond;
    Shown (*play)(const std::string& path, long ticks, const AtTick& atTick);
};

// Repeats of 0 mean for ever here; a file without a loop block gives -1 and so does not count as
// looping.
const Format GIF = {
    "--gif", ".gif", 100, [](const std::string& path, long ticks, const AtTick& atTick) {
        const Playback p = playGif(path, ticks, atTick);
        return Shown{
            p.width,          p.height, p.images, p.repeats == 0, static_cast<double>(p.totalDelay),
            p.worstStartError};
    }};
const Format WEBP = {"--webp", ".webp", 1000,
                     [](const std::string& path, long ticks, const AtTick& atTick) {
                         const WebpPlayback p = playWebp(path, ticks, atTick);
                         return Shown{p.width,
                                      p.height,
                                      p.frames,
                                      p.loops == 0,
                                      static_cast<double>(p.endMilliseconds),
                                      p.worstStartError};
                     }};

// One run of the renderer and what must come out of it. The height stands apart from the scale
// because aspect correction stretches it: 200 lines at scale 2 would be 400, but become 480.
struct AnimationCase {
    const char* name;
    const Format* format;
    std::vector<std::string> options;
    // Ticks the show should last, checked against the trace before any picture is compared.
    long frames;
    int scale;
    int height;
    bool projectPictures = false;  // the pictures in data/, where they are
};

class AnimationExport : public ::testing::TestWithParam<AnimationCase> {};

// The renderer writes a trace in the same run as the animation, and the trace supplies the
// expected picture for each tick. Nothing is compared with a stored reference, so the test holds
// for whichever pictures the show was given.
TEST_P(AnimationExport, EveryTickShowsTheMonitorsPictureOnTheRealTimeline) {
    const AnimationCase& c = GetParam();
    TemporaryDirectory dir;
    std::string pictures = dir.path();
    if (c.projectPictures) {
        pictures = std::string(KELVINOS_SOURCE_DIR) + "/data";
        // The project's own pictures may be absent, in which case the test is skipped, not failed.
        // The other cases write their own set and do not depend on the folder.
        if (!std::filesystem::exists(pictures + "/SCEN2.PCX"))
            GTEST_SKIP() << "no pictures in " << pictures;
    } else {
        writeShowPictures(pictures);
    }
    const std::string output = dir.file(std::string("show") + c.format->extension);
    std::vector<std::string> arguments = {"--data", pictures,  c.format->option,
                                          output,   "--trace", dir.file("trace.bin")};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const auto result = runProgram(rendererPath(), arguments);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;

    const TracePictures expected(dir.file("trace.bin"));
    // Fatal on a difference, because the comparison below asks the trace for a picture at every
    // tick up to c.frames.
    ASSERT_EQ(expected.size(), c.frames);
    long mismatches = 0;
    const Shown shown = c.format->play(output, c.frames, [&](long k, const Rgb& screen) {
        const Rgb want = c.scale == 1 && c.height == HEIGHT
                             ? expected.picture(k)
                             : enlarge(expected.picture(k), c.scale, c.height);
        // Counts every wrong tick but describes only the first three, so a broken writer does not
        // print thousands of lines. The count goes up only when the pictures differ, as the right
        // side is not evaluated otherwise.
        if (screen != want && mismatches++ < 3)
            ADD_FAILURE() << "tick " << k << " shows another picture";
    });
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(shown.width, WIDTH * c.scale);
    EXPECT_EQ(shown.height, c.height);
    EXPECT_TRUE(shown.loopsForever);
    EXPECT_LT(shown.images, c.frames) << "ticks that change nothing should add no image";
    // Each time is the nearest in the format's unit: never half a unit off.
    const double unitsPerTick = c.format->unitsPerSecond / emulator::PIT_HZ;
    EXPECT_LE(std::abs(shown.end - static_cast<double>(c.frames) * unitsPerTick), 0.5);
    EXPECT_LE(shown.worstStartError, 0.5);
}

// Key 27 is Esc, pressed at frame 300; the show then ends with 315 frames, not at once.
const std::vector<std::string> ESC_SCALED = {"--key", "300:27", "--scale", "2", "--aspect"};

INSTANTIATE_TEST_SUITE_P(
    Shows, AnimationExport,
    ::testing::Values(
        AnimationCase{"GifWholeShow", &GIF, {}, kelvinos::SHOW_FRAMES, 1, 200},
        AnimationCase{"GifEndedByEscScaledAndCorrected", &GIF, ESC_SCALED, 315, 2, 480},
        AnimationCase{
            "GifWholeShowWithTheProjectsPictures", &GIF, {}, kelvinos::SHOW_FRAMES, 1, 200, true},
        AnimationCase{"WebpEndedByEscScaledAndCorrected", &WEBP, ESC_SCALED, 315, 2, 480},
        AnimationCase{"WebpWholeShowWithTheProjectsPictures",
                      &WEBP,
                      {},
                      kelvinos::SHOW_FRAMES,
                      1,
                      200,
                      true}),
    [](const auto& info) { return std::string(info.param.name); });

// Two frames that differ, for the writers on their own.
std::vector<render::Frame> twoFrames() {
    std::vector<render::Frame> frames(2);
    for (size_t k = 0; k < frames.size(); ++k) {
        frames[k].number = static_cast<long>(k);
        for (size_t i = 0; i < frames[k].colours.size(); ++i)
            frames[k].colours[i] = static_cast<uint32_t>(i * 0x010203);
        // Fills with 0 and then 7, which have different colours, so neither frame can be dropped
        // as a repeat of the other.
        frames[k].pixels.fill(static_cast<uint8_t>(k * 7));
    }
    return frames;
}

// How often a viewer plays it: the GIF's NETSCAPE2.0 count is the repeats after
// the first play (none for one play), the WebP's the plays themselves; 0 for ever.
TEST(AnimationLoops, TheWritersKeepThePlaysAsked) {
    struct Case {
        int plays;
        int gifRepeats;  // -1: no loop block
    };
    // Three plays are the first and 2 repeats in the GIF but plain 3 in the WebP. One play needs
    // no loop block, and 0 means for ever in both.
    for (const Case c : {Case{0, 0}, Case{1, -1}, Case{3, 2}, Case{1000, 999}}) {
        SCOPED_TRACE(c.plays);
        TemporaryDirectory dir;
        FILE* file = std::fopen(dir.file("loops.gif").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        render::GifWriter gif(file, {}, c.plays);
        render::WebpWriter webp({}, c.plays);
        for (const render::Frame& frame : twoFrames()) {
            gif.add(frame);
            webp.add(frame);
        }
        ASSERT_TRUE(gif.finish()) << gif.error();
        // Closing flushes what stdio still buffers, so it has to come before the file is opened
        // again by name to be played.
        std::fclose(file);
        EXPECT_EQ(playGif(dir.file("loops.gif"), 2, [](long, const Rgb&) {}).repeats, c.gifRepeats);

        std::vector<uint8_t> bytes;
        // Unlike the GIF writer, which writes to an open file, this one hands back the bytes, and
        // the test saves them itself.
        ASSERT_TRUE(webp.finish(2, bytes)) << webp.error();
        writeFile(dir.file("loops.webp"), bytes);
        EXPECT_EQ(playWebp(dir.file("loops.webp"), 2, [](long, const Rgb&) {}).loops, c.plays);
    }
}

// --loop N from the command line reaches both formats, and --quiet keeps the
// console empty.
TEST(AnimationLoops, TheLoopOptionReachesTheFile) {
    TemporaryDirectory dir;
    writeShowPictures(dir.path());
    // The GIF column is one less than the option, except for 0 and for the single play without a
    // loop block. 65535 is the largest count the option takes.
    const std::pair<const char*, int> cases[] = {{"0", 0}, {"1", -1}, {"3", 2}, {"65535", 65534}};
    for (const auto& [loop, gifRepeats] : cases) {
        SCOPED_TRACE(loop);
        const std::string gif = dir.file(std::string(loop) + ".gif");
        const std::string webp = dir.file(std::string(loop) + ".webp");
        // Frames that change: a WebP of one picture is no animation.
        const auto result =
            runProgram(rendererPath(), {"--data", dir.path(), "--quiet", "--from", "1000", "--to",
                                        "1010", "--loop", loop, "--gif=" + gif, "--webp", webp});
        ASSERT_EQ(result.exitStatus, 0) << result.standardError;
        EXPECT_EQ(result.standardOutput, "") << "--quiet prints no banner";
        // Both ends belong to the clip, so 1000 to 1010 are 11 frames.
        EXPECT_EQ(playGif(gif, 11, [](long, const Rgb&) {}).repeats, gifRepeats);
        EXPECT_EQ(playWebp(webp, 11, [](long, const Rgb&) {}).loops, std::stoi(loop));
    }
}

}  // namespace
