// The show as an MP4 video: frames piped as raw RGB into the ffmpeg program,
// at the PC timer's exact rate, H.264 in the 4:2:0 form every player takes.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "frontends/common/file_output.h"
#include "frontends/common/frame_scaler.h"
#include "frontends/render/frame_sink.h"

namespace render {

// The full path of `program` found on PATH, or "" if it is not there.
std::string findOnPath(const std::string& program);

// A soft subtitle track of the video: SubRip text, and its ISO 639-2 language tag.
struct SubtitleTrack {
    std::string subRip;
    std::string language;
};

// The argument vector that turns width x height RGB frames on standard input
// into the MP4 file `output`, with the SubRip files `subtitleFiles` as
// mov_text tracks tagged with `languages` (one each, in the same order).
std::vector<std::string> ffmpegArguments(int width, int height, const std::string& output,
                                         const std::vector<std::string>& subtitleFiles = {},
                                         const std::vector<std::string>& languages = {});

class VideoExport : public FrameSink {
  public:
    VideoExport(const std::string& path, OutputSize size, std::vector<SubtitleTrack> subtitles = {})
        : output_(path), scaler_(size), subtitles_(std::move(subtitles)) {}
    ~VideoExport() override;
    // Finds ffmpeg, creates the file's temporary name and writes the subtitle
    // tracks where ffmpeg reads them; on failure sets `error`. ffmpeg itself
    // starts with the first frame.
    bool open(std::string& error);
    // False with an empty `error` when the show was stopped from outside
    // while a frame was being handed over.
    bool take(const Frame& frame, std::string& error) override;
    bool finish(long frameCount, std::string& error) override;

  private:
    bool startEncoder(std::string& error);
    // Closes the pipe and waits for ffmpeg; its exit status, or -1.
    int stopEncoder(bool kill);
    bool writeSubtitleFiles(std::string& error);
    void removeSubtitleFiles();

    frontend::OutputFile output_;
    FrameScaler scaler_;
    std::string program_;
    pid_t child_ = -1;
    int pipe_ = -1;
    std::vector<uint8_t> scaled_;
    std::vector<SubtitleTrack> subtitles_;
    std::string subtitleDirectory_;  // a private temporary folder, while ffmpeg may read it
    std::vector<std::string> subtitleFiles_;
};

}  // namespace render
