// The show as an animated WebP, lossless: every pixel in its exact colour, on
// the timer's timeline to the millisecond. libwebp's animation encoder keeps
// only the rectangle that changed of each frame; a tick that changes nothing
// lengthens the frame before.
//
// The encoder works a frame at a time, so the show is cut into stretches
// encoded side by side on several processors, each started from the picture
// the stretch before ends on, and their frames are put together into one file.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "frontends/common/file_output.h"
#include "frontends/common/frame_scaler.h"
#include "frontends/render/frame_capture.h"
#include "frontends/render/frame_sink.h"

namespace render {

struct WebpLibrary;

class WebpWriter {
  public:
    // `plays`: how often a viewer plays the animation, 0 for ever.
    explicit WebpWriter(frontend::OutputSize size, int plays = 0) : scaler_(size), plays_(plays) {}

    // Keeps what the frame changed.
    void add(const Frame& frame);
    // Encodes the whole file, after the last of `frameCount` frames; on
    // failure returns false and error() says why.
    bool finish(long frameCount, std::vector<uint8_t>& file);
    // Asked before each frame while finish() works: true gives the file up at once.
    void setStopAsked(bool (*stopAsked)()) { stopAsked_ = stopAsked; }

    const std::string& error() const { return error_; }

    // What one frame changed: its colours, and the rows of colour indices
    // that differ from the frame before.
    struct Change {
        long tick = 0;
        const frontend::ColourLookup* colours = nullptr;  // opaque 0xAARRGGBB
        int firstRow = 0;
        int rows = 0;
        std::vector<uint8_t> indices;
    };
    struct Stretch;

  private:
    bool encode(const WebpLibrary& webp, Stretch& stretch) const;
    bool stopped() const { return stopAsked_ && stopAsked_(); }

    frontend::FrameScaler scaler_;
    int plays_;
    std::map<frontend::ColourLookup, int> palettes_;
    std::vector<Change> changes_;
    std::array<uint8_t, frontend::SCREEN_PIXELS> indices_{};  // the last frame kept
    std::vector<uint32_t> picture_;                           // and what it shows
    std::vector<uint32_t> next_;
    std::string error_;
    bool (*stopAsked_)() = nullptr;
};

// A WebP file, under a temporary name until it is complete.
class WebpExport : public FrameSink {
  public:
    WebpExport(std::string path, frontend::OutputSize size, int plays = 0)
        : file_(std::move(path)), writer_(size, plays) {}
    // Creates the file's temporary name; on failure sets `error`.
    bool open(std::string& error);
    bool take(const Frame& frame, std::string& error) override;
    bool finish(long frameCount, std::string& error) override;

  private:
    frontend::OutputFile file_;
    WebpWriter writer_;
};

}  // namespace render
