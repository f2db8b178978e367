#include "frontends/render/frame_capture.h"

#include <cstring>

#include "platform/frontend.h"
#include "platform/pc.h"

namespace render {

void FrameCapture::modeSetting(uint8_t mode) {
    if (mode == pc::MODE_TEXT)
        emitPending(true);
}

void FrameCapture::emitPending(bool last) {
    if (!pending_ || pc::stopRequested())
        return;
    pending_ = false;
    const pc::VgaState& vga = pc::vgaState();
    if (vga.pixelMask == 0xFF) {
        std::memcpy(frame_.pixels.data(), vga.frameMemory.data(), frame_.pixels.size());
    } else {
        for (size_t i = 0; i < frame_.pixels.size(); ++i) {
            frame_.pixels[i] = vga.frameMemory[i] & vga.pixelMask;
        }
    }
    frame_.colours = frontend::dacColours(vga);
    frame_.last = last;
    consumer_(frame_);
    ++frame_.number;
}

void framePicture(const Frame& frame, frontend::Picture& out) {
    frontend::presentPicture(frame.pixels.data(), frame.colours, 0xFF, out);
}

}  // namespace render
