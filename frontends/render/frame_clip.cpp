/*
 * Passes a range of the show's frames to the wrapped output. Frames outside it are accepted and
 * dropped, so the caller can feed the whole show.
 */
#include "frontends/render/frame_clip.h"

namespace render {

bool FrameClip::take(const Frame& frame, std::string& error) {
    if (frame.number < first_ || (last_ >= 0 && frame.number > last_))
        return true;
    renumbered_ = frame;
    renumbered_.number = frame.number - first_;
    // A clip of 10 to 19 marks frame 19, renumbered 9, as its last.
    renumbered_.last = frame.last || frame.number == last_;
    ++taken_;
    return output_->take(renumbered_, error);
}

bool FrameClip::finish(long frameCount, std::string& error) {
    const long wanted = last_ >= 0 ? last_ : first_;
    // Numbers start at 0: a show of 100 frames ends with 99, so asking for 100 fails. An open end
    // needs only the first frame.
    if (frameCount <= wanted) {
        error = "frame " + std::to_string(wanted) + " is past the end (the show has " +
                std::to_string(frameCount) + " frames)";
        return false;
    }
    return output_->finish(taken_, error);
}

}  // namespace render
