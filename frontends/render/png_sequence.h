// Frames as PNG pictures: every frame as a numbered file in a directory, or one chosen frame.
#pragma once

#include <string>
#include <vector>

#include "frontends/common/file_output.h"
#include "frontends/common/frame_scaler.h"
#include "frontends/render/frame_folder.h"
#include "frontends/render/frame_sink.h"

namespace render {

// The file name of frame `number` in a directory of frames: frame-0000.png, ...
std::string pngFrameName(long number);

// Every frame as DIR/frame-NNNN.png, compressed a batch at a time on several
// processors. DIR gets the whole sequence or nothing (see FrameFolder).
class PngSequence : public FrameSink {
  public:
    // `replace`: DIR may hold the frames of an earlier run, which go.
    // `firstNumber`: the show's number of the first frame, which names it.
    PngSequence(std::string directory, OutputSize size, bool replace = false, long firstNumber = 0)
        : folder_(std::move(directory), replace), scaler_(size), firstNumber_(firstNumber) {}
    ~PngSequence() override;
    // Checks DIR and makes the temporary folder; on failure sets `error`.
    bool open(std::string& error);
    bool take(const Frame& frame, std::string& error) override;
    bool finish(long frameCount, std::string& error) override;

  private:
    struct Pending {
        std::string name;
        std::vector<uint8_t> pixels;  // scaled
        frontend::ColourLookup colours;
    };
    // Writes the frames taken so far.
    bool writePending(std::string& error);

    FrameFolder folder_;
    FrameScaler scaler_;
    long firstNumber_;
    std::vector<Pending> pending_;
    size_t pendingBytes_ = 0;
};

// Frame `number` alone, as one PNG file.
class SinglePng : public FrameSink {
  public:
    SinglePng(std::string path, long number, OutputSize size)
        : file_(std::move(path)), number_(number), scaler_(size) {}
    // Creates the file's temporary name; on failure sets `error`.
    bool open(std::string& error);
    bool take(const Frame& frame, std::string& error) override;
    // Fails, naming the show's length, when the show ended before the frame.
    bool finish(long frameCount, std::string& error) override;
    bool done() const { return written_; }

  private:
    frontend::OutputFile file_;
    long number_;
    FrameScaler scaler_;
    bool written_ = false;
};

}  // namespace render
