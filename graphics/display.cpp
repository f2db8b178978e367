#include "graphics/display.h"

#include "platform/pc.h"

namespace kelvinos {

uint8_t* backBuffer = nullptr;
uint8_t* sceneImage = nullptr;
Palette currentPalette = {};
Palette savedPalette = {};

void setVideoMode(uint8_t mode) {
    pc::setVideoMode(mode);
}

void presentFrame() {
    pc::copyToFrameMemory(backBuffer, FRAME_BYTES);
}

void putDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    pc::outPort(pc::PORT_DAC_PIXEL_MASK, 0xFF);
    pc::outPort(pc::PORT_DAC_WRITE_INDEX, index);
    pc::outPort(pc::PORT_DAC_DATA, red);
    pc::outPort(pc::PORT_DAC_DATA, green);
    pc::outPort(pc::PORT_DAC_DATA, blue);
}

void applyPalette(const Palette& palette) {
    for (int i = 0; i < 256; ++i) {
        putDacEntry(static_cast<uint8_t>(i), palette[3 * i], palette[3 * i + 1],
                    palette[3 * i + 2]);
    }
}

}  // namespace kelvinos
