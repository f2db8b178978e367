// The show as an animated WebP, lossless: every pixel in its exact colour, on
// the timer's timeline to the millisecond. libwebp's animation encoder keeps
// only the rectangle that changed of each frame; a tick that changes nothing
// lengthens the frame before.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/common/file_output.h"
#include "frontends/common/frame_scaler.h"
#include "frontends/render/frame_capture.h"
#include "frontends/render/frame_sink.h"

struct WebPAnimEncoder;

namespace render {

// Milliseconds from the start of tick 0 to the start of tick k, rounded to
// the nearest; the frames' durations are the differences.
long webpMilliseconds(long tick);

class WebpWriter {
  public:
    explicit WebpWriter(frontend::OutputSize size);
    ~WebpWriter();
    WebpWriter(const WebpWriter&) = delete;
    WebpWriter& operator=(const WebpWriter&) = delete;

    // On failure returns false and error() says why.
    bool add(const Frame& frame);
    // The whole file, after the last of `frameCount` frames.
    bool finish(long frameCount, std::vector<uint8_t>& file);

    const std::string& error() const { return error_; }

  private:
    bool failed(const char* what);

    frontend::FrameScaler scaler_;
    WebPAnimEncoder* encoder_ = nullptr;
    std::vector<uint8_t> indices_;    // the frame at its output size
    std::vector<uint32_t> picture_;   // what the decoder shows, 0xAARRGGBB
    std::vector<uint32_t> previous_;  // the last picture given to the encoder
    std::string error_;
};

// A WebP file, under a temporary name until it is complete.
class WebpExport : public FrameSink {
  public:
    WebpExport(std::string path, frontend::OutputSize size)
        : file_(std::move(path)), writer_(size) {}
    // Creates the file's temporary name; on failure sets `error`.
    bool open(std::string& error);
    bool take(const Frame& frame, std::string& error) override;
    bool finish(long frameCount, std::string& error) override;

  private:
    frontend::OutputFile file_;
    WebpWriter writer_;
};

}  // namespace render
