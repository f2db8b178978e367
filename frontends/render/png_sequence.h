// Frames as PNG pictures: every frame as a numbered file in a directory, or one chosen frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frontends/common/frame_scaler.h"
#include "frontends/render/frame_sink.h"
#include "frontends/render/work_queue.h"

namespace render {

// The file name of frame `number` in a directory of frames: frame-0000.png, ...
std::string pngFrameName(long number);

// Every frame as DIR/frame-NNNN.png, each written whole or not at all,
// compressed on several processors.
class PngSequence : public FrameSink {
  public:
    PngSequence(std::string directory, OutputSize size)
        : directory_(std::move(directory)), scaler_(size) {}
    // Checks that the directory exists and takes files; on failure sets `error`.
    bool open(std::string& error);
    bool take(const Frame& frame, std::string& error) override;
    bool finish(long frameCount, std::string& error) override;

  private:
    std::string directory_;
    FrameScaler scaler_;
    std::unique_ptr<WorkQueue> writers_ = std::make_unique<WorkQueue>();
};

// Frame `number` alone, as one PNG file.
class SinglePng : public FrameSink {
  public:
    SinglePng(std::string path, long number, OutputSize size)
        : path_(std::move(path)), number_(number), scaler_(size) {}
    bool open(std::string& error);
    bool take(const Frame& frame, std::string& error) override;
    // Fails, naming the show's length, when the show ended before the frame.
    bool finish(long frameCount, std::string& error) override;
    bool done() const { return written_; }

  private:
    std::string path_;
    long number_;
    FrameScaler scaler_;
    bool written_ = false;
};

}  // namespace render
