/*
 * Turns the monitor's calls into numbered frames. A present only marks a picture as pending; the
 * next idle, or the switch to text mode, copies it from the VGA state and hands it on, so repeated
 * idles add nothing.
 */
#include "frontends/render/frame_capture.h"

#include <cstring>

#include "platform/emulated/emulator.h"
#include "platform/pc.h"

namespace render {

void FrameCapture::modeSetting(uint8_t mode) {
    if (mode == pc::MODE_TEXT)
        emitPending(true);
}

void FrameCapture::emitPending(bool last) {
    if (!pending_ || emulator::stopRequested())
        return;
    pending_ = false;
    const emulator::VgaState& vga = emulator::vgaState();
    std::memcpy(frame_.pixels.data(), vga.frameMemory().data(), frame_.pixels.size());
    frame_.colours = frontend::colourLookup(vga, frontend::RGB_NUMBER);
    frame_.last = last;
    consumer_(frame_);
    // Raised only after the consumer has run: the first frame is 0, and the number then equals the
    // frames delivered.
    ++frame_.number;
}

void framePicture(const Frame& frame, frontend::Picture& out) {
    frontend::presentPicture(frame.pixels.data(), frame.colours, out);
}

}  // namespace render
