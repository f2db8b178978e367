// The video: an MP4 that ffmpeg made from the frames, at the timer's exact
// rate, in the 4:3 shape by default, with the subtitles as soft tracks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontends/render/video_pipe.h"
#include "tests/export_support.h"
#include "tests/file_contents.h"
#include "tests/program_runner.h"

namespace {

using testing_support::readFile;

using namespace export_testing;
using testing_support::rendererPath;
using testing_support::runProgram;
using testing_support::TemporaryDirectory;

// Runs the renderer as a separate program and inspects the files it writes with ffprobe and
// ffmpeg. Each test makes its own show pictures in a temporary directory and ends the show early
// with an ESC key, which keeps the encodes short. The first test checks the stream's properties,
// the second compares lossless frames with PNGs byte by byte, and the third compares the embedded
// subtitle tracks with subtitle files the renderer writes itself. All three are skipped where the
// tools they need are not on the path.
TEST(VideoExport, HasEveryFrameAtTheTimerRate) {
    const std::string ffprobe = render::findOnPath("ffprobe");
    if (render::findOnPath("ffmpeg").empty() || ffprobe.empty())
        GTEST_SKIP() << "ffmpeg is not installed";
    TemporaryDirectory dir;
    writeShowPictures(dir.path());
    // The key option takes frame:key code, and 27 is ESC. The show runs on for 15 frames counted
    // from the key's frame, so ESC in frame 30 gives the 45 frames expected below.
    const auto result = runProgram(
        rendererPath(), {"--data", dir.path(), "--video", dir.file("show.mp4"), "--key", "30:27"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;

    // With -count_frames ffprobe decodes the stream and reports nb_read_frames from that, so the
    // number does not come from the container's header.
    const auto probe = runProgram(
        ffprobe, {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                  "stream=codec_name,width,height,pix_fmt,r_frame_rate,nb_read_frames", "-of",
                  "default=noprint_wrappers=1", dir.file("show.mp4")});
    ASSERT_EQ(probe.exitStatus, 0) << probe.standardError;
    // The rate is compared as an exact fraction, about 18.2065 frames a second; a rounded rate
    // would drift away from the timer over a long show.
    EXPECT_EQ(
        probe.standardOutput,
        "codec_name=h264\nwidth=1440\nheight=1080\npix_fmt=yuv420p\nr_frame_rate=596591/32768\n"
        "nb_read_frames=45\n");
}

// Every frame of a video or picture, decoded by ffmpeg to 8-bit RGB, one after another.
std::string decodedRgb(const std::string& ffmpeg, const std::string& input,
                       const std::string& output) {
    // The -y matters because callers reuse the same output name: without it ffmpeg would not
    // overwrite the raw file of the round before.
    const auto decoded = runProgram(
        ffmpeg, {"-v", "error", "-i", input, "-f", "rawvideo", "-pix_fmt", "rgb24", "-y", output});
    // A fatal ASSERT cannot be used in a function that returns a value. After a failure the
    // caller's size check stops the test.
    EXPECT_EQ(decoded.exitStatus, 0) << decoded.standardError;
    return readFile(output);
}

TEST(VideoExport, LosslessHasExactlyThePngFrames) {
    const std::string ffmpeg = render::findOnPath("ffmpeg");
    if (ffmpeg.empty())
        GTEST_SKIP() << "ffmpeg is not installed";
    TemporaryDirectory dir;
    writeShowPictures(dir.path());
    // One 320 x 240 picture at 3 bytes a pixel is 230400 bytes, so frame 20 starts at byte 4608000
    // of the raw video.
    constexpr size_t FRAME_BYTES = 320 * 240 * 3;
    constexpr long FRAMES = 55;  // ESC in frame 40
    for (const char* name : {"exact.mp4", "exact.mkv"}) {
        const auto result = runProgram(rendererPath(), {"--data", dir.path(), "--key", "40:27",
                                                        "--video", dir.file(name), "--lossless"});
        ASSERT_EQ(result.exitStatus, 0) << result.standardError;
        const std::string video = decodedRgb(ffmpeg, dir.file(name), dir.file("video.rgb"));
        // This has to stop the test on a mismatch, since the comparison below takes its offsets
        // from the frame number and compare throws when the offset lies past the end.
        ASSERT_EQ(video.size(), FRAME_BYTES * FRAMES) << name;
        // The title, the first caption, and the last dimmed frame.
        for (const long frame : {0L, 20L, FRAMES - 1}) {
            const std::string png = dir.file("frame.png");
            // The video is 4:3 by default, but a single frame has to ask for it with --aspect to
            // have the same 240 rows. The key must match too, or the last frame would not be the
            // dimmed one.
            ASSERT_EQ(runProgram(rendererPath(), {"--data", dir.path(), "--key", "40:27", "--frame",
                                                  std::to_string(frame), "--aspect", "--png", png})
                          .exitStatus,
                      0);
            const std::string picture = decodedRgb(ffmpeg, png, dir.file("frame.rgb"));
            ASSERT_EQ(picture.size(), FRAME_BYTES);
            // Compared as a plain truth value, so that a failure does not print two raw pictures.
            EXPECT_TRUE(
                video.compare(static_cast<size_t>(frame) * FRAME_BYTES, FRAME_BYTES, picture) == 0)
                << name << " frame " << frame;
            // The name is used again for the next frame; removing the file keeps an old picture
            // from standing in for one that was not written.
            std::filesystem::remove(png);
        }
    }
}

TEST(VideoExport, CarriesBothLanguagesAsSoftSubtitles) {
    const std::string ffprobe = render::findOnPath("ffprobe");
    const std::string ffmpeg = render::findOnPath("ffmpeg");
    if (ffmpeg.empty() || ffprobe.empty())
        GTEST_SKIP() << "ffmpeg is not installed";
    TemporaryDirectory dir;
    writeShowPictures(dir.path());
    // ESC in frame 620: the title, single lines, then two, three and four at once,
    // the last cut at frame 634. At scale 1 (320 x 240), which is quicker to encode
    // and enough for the words.
    const std::vector<std::string> shortShow = {"--data", dir.path(), "--key",
                                                "620:27", "--scale",  "1"};
    auto arguments = shortShow;
    arguments.insert(arguments.end(), {"--video", dir.file("show.mp4")});
    const auto result = runProgram(rendererPath(), arguments);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;

    const auto probe = runProgram(ffprobe, {"-v", "error", "-select_streams", "s", "-show_entries",
                                            "stream=codec_name:stream_tags=language", "-of",
                                            "csv=p=0", dir.file("show.mp4")});
    ASSERT_EQ(probe.exitStatus, 0) << probe.standardError;
    // The order counts as well as the languages: the track numbers below take Portuguese as the
    // first subtitle stream and English as the second.
    EXPECT_EQ(probe.standardOutput, "mov_text,por\nmov_text,eng\n");

    const struct {
        const char* language;
        const char* track;
    } tracks[] = {{"pt", "0:s:0"}, {"en", "0:s:1"}};
    for (const auto& track : tracks) {
        for (const char* extension : {".vtt", ".srt"}) {
            const std::string extracted =
                dir.file(std::string("out-") + track.language + extension);
            const std::string written = dir.file(std::string("sub-") + track.language + extension);
            // ffmpeg picks WebVTT or SubRip from the extension of the output name. Each language
            // and extension has its own file, so nothing needs overwriting.
            ASSERT_EQ(runProgram(ffmpeg, {"-v", "error", "-i", dir.file("show.mp4"), "-map",
                                          track.track, extracted})
                          .exitStatus,
                      0);
            // Starts again from the common options, so that the subtitle file covers the same
            // show, cut at the same frame, as the video.
            arguments = shortShow;
            arguments.insert(arguments.end(),
                             {"--subtitles", written, "--subtitle-language", track.language});
            ASSERT_EQ(runProgram(rendererPath(), arguments).exitStatus, 0);
            std::string fromVideo = readFile(extracted);
            // ffmpeg ends the lines inside a SubRip cue with CR LF.
            std::erase(fromVideo, '\r');
            EXPECT_EQ(fromVideo, readFile(written)) << track.language << extension;
        }
    }
}

}  // namespace
