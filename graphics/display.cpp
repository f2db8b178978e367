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
    // The same writes as putDacEntry for each entry in turn, in one call.
    pc::loadColourRegisters(0, palette, 256);
}

}  // namespace kelvinos
