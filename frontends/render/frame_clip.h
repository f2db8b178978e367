// --from and --to: an output of part of the show. Hands the frames from
// `first` to `last` (the show's numbers, from 0) to the output it wraps,
// numbered from 0 there, so that the clip starts with that frame's whole
// picture and its colours.
#pragma once

#include <memory>
#include <string>

#include "frontends/render/frame_sink.h"

namespace render {

class FrameClip : public FrameSink {
  public:
    // `last` -1: to the end of the show.
    FrameClip(std::unique_ptr<FrameSink> output, long first, long last)
        : output_(std::move(output)), first_(first), last_(last) {}

    bool take(const Frame& frame, std::string& error) override;
    // Fails, naming the frame, if the show ended before the clip's last frame.
    bool finish(long frameCount, std::string& error) override;

  private:
    std::unique_ptr<FrameSink> output_;
    long first_;
    long last_;
    long taken_ = 0;
    Frame renumbered_;
};

}  // namespace render
