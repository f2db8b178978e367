// The show as a video: frames piped as raw RGB into the ffmpeg program, at
// the PC timer's exact rate; H.264 in the 4:2:0 form every player takes, or
// lossless.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "frontends/common/file_output.h"
#include "frontends/common/frame_scaler.h"
#include "frontends/render/frame_sink.h"

namespace render {

// The full path of `program` found on PATH, or "" if it is not there. As a
// shell looks, a folder or a file that cannot be run is passed over.
std::string findOnPath(const std::string& program);

// A soft subtitle track of the video: SubRip text, and its ISO 639-2 language tag.
struct SubtitleTrack {
    std::string subRip;
    std::string language;
};

// How ffmpeg makes the video of the frames it is given.
struct VideoEncoding {
    // Lossless: every pixel as given (H.264 in RGB, or FFV1 in Matroska).
    // Otherwise H.264 in 4:2:0, which every browser and phone plays.
    bool lossless = false;
    // Matroska (.mkv) rather than MP4; subtitles as SubRip tracks.
    bool matroska = false;
    // When above 1, ffmpeg first repeats every pixel `nearest` x `nearest` times...
    int nearest = 1;
    // ...and then, when set, scales that in one area-averaging step to this size.
    int width = 0;
    int height = 0;
    // Into a pipe or a FIFO, which cannot be gone back over: an MP4 in
    // fragments, its index first.
    bool streamed = false;
};

// The default video's picture: 1440 x 1080 (4:3), each of the screen's pixels
// a sharp 4.5 x 5.4 block: nearest x6 to 1920 x 1200, then one area step.
// Without the 4:3 shape, 1920 x 1200 itself.
VideoEncoding defaultVideoEncoding(bool aspect, bool matroska);

// Whether `path` names a Matroska file (.mkv, in any case).
bool isMatroskaName(const std::string& path);

// The argument vector that turns width x height RGB frames on standard input
// into the video file `output` (a name, or pipe:N), made as `encoding` says, with the SubRip files
// `subtitleFiles` as soft tracks tagged with `languages` (one each, in the
// same order).
std::vector<std::string> ffmpegArguments(int width, int height, const std::string& output,
                                         const std::vector<std::string>& subtitleFiles = {},
                                         const std::vector<std::string>& languages = {},
                                         const VideoEncoding& encoding = {});

class VideoExport : public FrameSink {
  public:
    // `size`: the frames as ffmpeg gets them; `encoding`: what it makes of them.
    VideoExport(const std::string& path, OutputSize size, std::vector<SubtitleTrack> subtitles = {},
                VideoEncoding encoding = {})
        : output_(path), scaler_(size), subtitles_(std::move(subtitles)), encoding_(encoding) {}
    ~VideoExport() override;
    // Finds ffmpeg, makes the private folder beside the file that ffmpeg
    // writes the video and reads the subtitle tracks in (or opens the device
    // or FIFO, once it has a reader); on failure sets `error`. ffmpeg itself
    // starts with the first frame.
    bool open(std::string& error);
    // False with an empty `error` when the show was stopped from outside
    // while a frame was being handed over.
    bool take(const Frame& frame, std::string& error) override;
    // Fails, leaving nothing, unless the file ffmpeg made is whole.
    bool finish(long frameCount, std::string& error) override;

  private:
    bool startEncoder(std::string& error);
    // Closes the pipe and waits for ffmpeg; its exit status, or -1. `kill`:
    // ends it and everything it started first.
    int stopEncoder(bool kill);
    bool writeSubtitleFiles(std::string& error);
    void removeWork();
    // What ffmpeg is told to write: a name in the private folder, or the descriptor.
    std::string encoderOutput() const;

    frontend::OutputFile output_;  // a device or FIFO, written into directly
    frontend::OutputTarget target_;
    frontend::SharedDescriptor work_;  // the private folder, while it is ours
    std::string workName_;
    FrameScaler scaler_;
    std::string program_;
    pid_t child_ = -1;
    int pipe_ = -1;
    std::vector<uint8_t> scaled_;
    std::vector<SubtitleTrack> subtitles_;
    VideoEncoding encoding_;
    std::vector<std::string> subtitleFiles_;
};

}  // namespace render
