// Where captured frames go: a GIF, PNG files, a video.
#pragma once

#include <string>

#include "frontends/common/frame_scaler.h"
#include "frontends/render/frame_capture.h"

namespace render {

using frontend::FrameScaler;
using frontend::OutputSize;

// An output under construction. Nothing appears under its name before finish()
// succeeds; destroying an unfinished sink removes whatever it had written.
class FrameSink {
  public:
    virtual ~FrameSink() = default;
    // Takes the next frame; on failure returns false and sets `error`.
    virtual bool take(const Frame& frame, std::string& error) = 0;
    // After the last of `frameCount` frames: completes the output under its name.
    virtual bool finish(long frameCount, std::string& error) = 0;
};

}  // namespace render
