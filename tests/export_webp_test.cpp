// The animated WebP of the show: decoded with libwebp's demuxer, every tick
// shows the picture the monitor showed, on the timer's timeline to the
// millisecond.
#include <gtest/gtest.h>
#include <png.h>
#include <webp/demux.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/show_entry.h"
#include "frontends/render/webp_writer.h"
#include "platform/emulated/emulator.h"
#include "tests/export_support.h"
#include "tests/file_contents.h"
#include "tests/program_runner.h"

namespace {

using testing_support::readFileBytes;

using namespace export_testing;
using testing_support::rendererPath;
using testing_support::runProgram;
using testing_support::TemporaryDirectory;

struct WebpPlayback {
    int width = 0;
    int height = 0;
    int frames = 0;
    int loops = -1;
    long endMilliseconds = 0;
};

// Calls `atTick(k, screen)` with what the animation shows in the middle of
// each of `ticks` ticks, in RGB.
template <typename AtTick>
WebpPlayback playWebp(const std::string& path, long ticks, AtTick atTick) {
    const std::vector<uint8_t> bytes = readFileBytes(path);
    const WebPData data{bytes.data(), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder)
        throw std::runtime_error("cannot decode " + path);
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    WebpPlayback playback;
    playback.width = static_cast<int>(info.canvas_width);
    playback.height = static_cast<int>(info.canvas_height);
    playback.frames = static_cast<int>(info.frame_count);
    playback.loops = static_cast<int>(info.loop_count);

    Rgb screen(static_cast<size_t>(playback.width) * playback.height * 3);
    int frameEnd = 0;  // each frame's timestamp is when it ends
    for (long k = 0; k < ticks; ++k) {
        const double middle = (static_cast<double>(k) + 0.5) * 1000.0 / pc::PIT_HZ;
        while (frameEnd <= middle && WebPAnimDecoderHasMoreFrames(decoder)) {
            uint8_t* rgba = nullptr;
            if (!WebPAnimDecoderGetNext(decoder, &rgba, &frameEnd))
                throw std::runtime_error("cannot decode a frame of " + path);
            for (size_t i = 0; i < screen.size() / 3; ++i) {
                for (int c = 0; c < 3; ++c)
                    screen[i * 3 + c] = rgba[i * 4 + c];
                EXPECT_EQ(rgba[i * 4 + 3], 255) << "tick " << k << " has a see-through pixel";
            }
        }
        atTick(k, screen);
    }
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t* rgba = nullptr;
        WebPAnimDecoderGetNext(decoder, &rgba, &frameEnd);
    }
    playback.endMilliseconds = frameEnd;
    WebPAnimDecoderDelete(decoder);
    return playback;
}

struct WebpCase {
    const char* name;
    std::vector<std::string> options;
    long frames;
    int scale;
    int height;
    bool projectPictures = false;
};

class WebpExport : public ::testing::TestWithParam<WebpCase> {};

TEST_P(WebpExport, EveryTickShowsTheMonitorsPictureOnTheRealTimeline) {
    const WebpCase& c = GetParam();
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
        "--data", pictures, "--webp", dir.file("show.webp"), "--trace", dir.file("trace.bin")};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const auto result = runProgram(rendererPath(), arguments);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;

    const TracePictures expected(dir.file("trace.bin"));
    ASSERT_EQ(expected.size(), c.frames);
    long mismatches = 0;
    const WebpPlayback playback =
        playWebp(dir.file("show.webp"), c.frames, [&](long k, const Rgb& screen) {
            if (screen != enlarge(expected.picture(k), c.scale, c.height) && mismatches++ < 3)
                ADD_FAILURE() << "tick " << k << " shows another picture";
        });
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(playback.width, WIDTH * c.scale);
    EXPECT_EQ(playback.height, c.height);
    EXPECT_EQ(playback.loops, 0) << "the animation should loop for ever";
    EXPECT_LT(playback.frames, c.frames) << "ticks that change nothing should add no frame";
    EXPECT_EQ(playback.endMilliseconds, render::webpMilliseconds(c.frames));
}

INSTANTIATE_TEST_SUITE_P(
    Shows, WebpExport,
    ::testing::Values(
        WebpCase{"WholeShowWithTheProjectsPictures", {}, kelvinos::SHOW_FRAMES, 1, 200, true},
        WebpCase{"EndedByEscScaledAndCorrected",
                 {"--key", "300:27", "--scale", "2", "--aspect"},
                 315,
                 2,
                 480}),
    [](const auto& info) { return std::string(info.param.name); });

// The animation and a frame taken alone agree, tick for tick.
TEST(WebpExport, ShowsWhatTheFrameOptionWrites) {
    TemporaryDirectory dir;
    writeShowPictures(dir.path());
    ASSERT_EQ(runProgram(rendererPath(),
                         {"--data", dir.path(), "--key", "200:27", "--webp", dir.file("show.webp")})
                  .exitStatus,
              0);
    const std::vector<long> ticks = {0, 57, 150, 214};
    std::vector<Rgb> frames;
    for (long k : ticks) {
        const std::string png = dir.file("frame" + std::to_string(k) + ".png");
        ASSERT_EQ(runProgram(rendererPath(), {"--data", dir.path(), "--key", "200:27", "--frame",
                                              std::to_string(k), "--png", png})
                      .exitStatus,
                  0);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, png.c_str()));
        image.format = PNG_FORMAT_RGB;
        Rgb rgb(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
        frames.push_back(rgb);
    }
    size_t next = 0;
    playWebp(dir.file("show.webp"), 215, [&](long k, const Rgb& screen) {
        if (next < ticks.size() && ticks[next] == k) {
            EXPECT_TRUE(screen == frames[next]) << "tick " << k;
            ++next;
        }
    });
    EXPECT_EQ(next, ticks.size());
}

TEST(WebpMilliseconds, FollowTheTimerWithoutDrift) {
    EXPECT_EQ(render::webpMilliseconds(0), 0);
    EXPECT_EQ(render::webpMilliseconds(1), 55);         // 54.925 ms
    EXPECT_EQ(render::webpMilliseconds(2), 110);        // 109.85
    EXPECT_EQ(render::webpMilliseconds(2415), 132645);  // 132,644.84
}

}  // namespace
