// What a camera pointed at the monitor records, one picture per tick.
//
// The picture for tick k is the frame memory after the k-th present, seen
// through the colour registers as they stand when the show next waits for the
// tick: after the dimming step and the next frame's palette changes, which a
// real screen shows for almost the whole tick. The last picture is taken when
// the show asks for text mode, before the switch clears memory and colours.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "frontends/common/present.h"

namespace render {

// One captured tick: frame memory and the colour each of its bytes shows,
// the pixel mask applied (frontend::RGB_NUMBER).
struct Frame {
    long number = 0;  // from 0
    bool last = false;
    std::array<uint8_t, frontend::SCREEN_PIXELS> pixels{};
    frontend::ColourLookup colours{};
};

// Fed by a emulator::Monitor's calls; hands each finished frame to `consumer`.
class FrameCapture {
  public:
    using Consumer = std::function<void(const Frame&)>;
    explicit FrameCapture(Consumer consumer) : consumer_(std::move(consumer)) {}

    void framePresented() { pending_ = true; }
    void idle() { emitPending(false); }
    void modeSetting(uint8_t mode);

    long framesCaptured() const { return frame_.number; }

  private:
    void emitPending(bool last);

    Consumer consumer_;
    Frame frame_;
    bool pending_ = false;
};

// The RGB picture of a captured frame, 320 x 200, 3 bytes a pixel.
void framePicture(const Frame& frame, frontend::Picture& out);

}  // namespace render
