// The video: an MP4 that ffmpeg made from the frames, at the timer's exact
// rate, in the 4:3 shape by default, with the subtitles as soft tracks.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontends/render/video_pipe.h"
#include "tests/export_support.h"
#include "tests/program_runner.h"

namespace {

using namespace export_testing;
using testing_support::rendererPath;
using testing_support::runProgram;
using testing_support::TemporaryDirectory;

TEST(VideoExport, HasEveryFrameAtTheTimerRate) {
    const std::string ffprobe = render::findOnPath("ffprobe");
    if (render::findOnPath("ffmpeg").empty() || ffprobe.empty())
        GTEST_SKIP() << "ffmpeg is not installed";
    TemporaryDirectory dir;
    writeShowPictures(dir.path());
    const auto result = runProgram(
        rendererPath(), {"--data", dir.path(), "--video", dir.file("show.mp4"), "--key", "30:27"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;

    const auto probe = runProgram(
        ffprobe, {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                  "stream=codec_name,width,height,pix_fmt,r_frame_rate,nb_read_frames", "-of",
                  "default=noprint_wrappers=1", dir.file("show.mp4")});
    ASSERT_EQ(probe.exitStatus, 0) << probe.standardError;
    EXPECT_EQ(probe.standardOutput,
              "codec_name=h264\nwidth=320\nheight=240\npix_fmt=yuv420p\nr_frame_rate=596591/32768\n"
              "nb_read_frames=45\n");
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(VideoExport, CarriesBothLanguagesAsSoftSubtitles) {
    const std::string ffprobe = render::findOnPath("ffprobe");
    const std::string ffmpeg = render::findOnPath("ffmpeg");
    if (ffmpeg.empty() || ffprobe.empty())
        GTEST_SKIP() << "ffmpeg is not installed";
    TemporaryDirectory dir;
    writeShowPictures(dir.path());
    // ESC in frame 400: the title, two lines and the start of a third, cut at frame 414.
    const std::vector<std::string> shortShow = {"--data", dir.path(), "--key", "400:27"};
    auto arguments = shortShow;
    arguments.insert(arguments.end(), {"--video", dir.file("show.mp4")});
    const auto result = runProgram(rendererPath(), arguments);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;

    const auto probe = runProgram(ffprobe, {"-v", "error", "-select_streams", "s", "-show_entries",
                                            "stream=codec_name:stream_tags=language", "-of",
                                            "csv=p=0", dir.file("show.mp4")});
    ASSERT_EQ(probe.exitStatus, 0) << probe.standardError;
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
            ASSERT_EQ(runProgram(ffmpeg, {"-v", "error", "-i", dir.file("show.mp4"), "-map",
                                          track.track, extracted})
                          .exitStatus,
                      0);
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
