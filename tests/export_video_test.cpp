// The video: an MP4 that ffmpeg made from the frames, at the timer's exact
// rate, in the 4:3 shape by default.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
