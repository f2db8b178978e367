// The VGA: mode register, mode 13h frame memory and the DAC's write state machine.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/emulated/machine.h"
#include "platform/pc.h"

namespace emulator {

namespace {

// The colours the BIOS loads with a mode switch: the 16 text colours, then a
// grey ramp; the rest black. The show replaces them at once.
void loadDefaultColours(VgaState& vga) {
    static constexpr uint8_t textColours[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
        {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    vga.dac.fill(0);
    for (int i = 0; i < 16; ++i) {
        std::memcpy(&vga.dac[i * 3], textColours[i], 3);
        const uint8_t grey = static_cast<uint8_t>(i * 63 / 15);
        std::fill_n(&vga.dac[(16 + i) * 3], 3, grey);
    }
}

static_assert(FRAME_BLOCK_BYTES == pc::FRAME_MEMORY_BYTES);

constinit VgaState vga{VgaState::PoweredOff{}};

// What the BIOS sets up at power on: text mode and its colours.
bool powerOn() {
    vga.mode = 0x03;
    vga.pixelMask = 0xFF;
    loadDefaultColours(vga);
    return true;
}
[[maybe_unused]] const bool vgaPoweredOn = powerOn();
Monitor* attached = nullptr;

}  // namespace

const VgaState& vgaState() {
    return vga;
}

void attachMonitor(Monitor* monitor) {
    attached = monitor;
}

Monitor* machine::monitor() {
    return attached;
}

void machine::resetVga() {
    if (attached)
        attached->frameBlockReused(nullptr);
    for (auto& block : vga.frameBlocks)
        block.fill(0);
    vga.frameBlock = 0;
    vga.mode = 0x03;
    loadDefaultColours(vga);
    vga.pixelMask = 0xFF;
    vga.writePosition = 0;
}

namespace {

// Moves frame memory on to the next block of the ring, telling a monitor that
// may still hold the frame there.
uint8_t* nextFrameBlock() {
    const int next = (vga.frameBlock + 1) % FRAME_BLOCKS;
    uint8_t* block = vga.frameBlocks[static_cast<size_t>(next)].data();
    if (attached)
        attached->frameBlockReused(block);
    vga.frameBlock = next;
    return block;
}

}  // namespace

}  // namespace emulator

// The video BIOS, frame memory and the DAC ports, on that VGA.
namespace pc {

using namespace emulator;

void setVideoMode(uint8_t mode) {
    if (mode == MODE_GRAPHICS && stopRequested()) {
        // Stopped before the show began: nothing is hooked or switched yet.
        std::exit(stopExitStatus());
    }
    if (attached)
        attached->modeSetting(mode);
    vga.mode = mode;
    std::memset(nextFrameBlock(), 0, FRAME_BLOCK_BYTES);
    loadDefaultColours(vga);
    vga.pixelMask = 0xFF;
    vga.writePosition = 0;
    if (attached)
        attached->modeSet(mode);
}

void copyToFrameMemory(const uint8_t* source, int byteCount) {
    const auto count = static_cast<size_t>(std::clamp(byteCount, 0, FRAME_MEMORY_BYTES));
    const uint8_t* frame = vga.frameMemory().data();
    uint8_t* block = nextFrameBlock();
    // Copy on write: what the copy leaves is the frame that was there.
    if (count < FRAME_BLOCK_BYTES)
        std::memcpy(block + count, frame + count, FRAME_BLOCK_BYTES - count);
    std::memcpy(block, source, count);
    if (attached && !stopRequested())
        attached->framePresented();
}

namespace {

// Out of line, so that what a port write does to the VGA itself stays small
// enough to be inlined where the colour registers are loaded.
[[gnu::noinline]] void tellMonitorOfPort(uint16_t port, uint8_t value) {
    if (!stopRequested())
        attached->portWritten(port, value);
}

}  // namespace

void outPort(uint16_t port, uint8_t value) {
    switch (port) {
        case PORT_DAC_PIXEL_MASK:
            vga.pixelMask = value;
            break;
        case PORT_DAC_WRITE_INDEX:
            vga.writePosition = static_cast<uint16_t>(value * 3);
            break;
        case PORT_DAC_DATA: {
            // One position for entry and component keeps a data write to one
            // load and one store of the state; after entry 255's blue it wraps
            // to entry 0, as the DAC does.
            const unsigned at = vga.writePosition;
            vga.dac[at] = value & 0x3F;
            vga.writePosition = static_cast<uint16_t>(at + 1 == vga.dac.size() ? 0 : at + 1);
            break;
        }
        default:
            break;
    }
    if (attached)
        tellMonitorOfPort(port, value);
}

void loadColourRegisters(uint8_t first, const uint8_t* colours, int count) {
    const int entries = count < 0 ? 0 : count;
    if (attached && (stopRequested() || !attached->takesColourRuns())) {
        for (int i = 0; i < entries; ++i) {
            const auto entry = static_cast<uint8_t>(first + i);
            outPort(PORT_DAC_PIXEL_MASK, 0xFF);
            outPort(PORT_DAC_WRITE_INDEX, entry);
            outPort(PORT_DAC_DATA, colours[3 * i]);
            outPort(PORT_DAC_DATA, colours[3 * i + 1]);
            outPort(PORT_DAC_DATA, colours[3 * i + 2]);
        }
        return;
    }
    // The state the writes leave, made at once: entries past 255 wrap to 0.
    for (int i = 0; i < entries; ++i) {
        const unsigned at = 3u * static_cast<uint8_t>(first + i);
        vga.dac[at] = colours[3 * i] & 0x3F;
        vga.dac[at + 1] = colours[3 * i + 1] & 0x3F;
        vga.dac[at + 2] = colours[3 * i + 2] & 0x3F;
    }
    if (entries > 0) {
        vga.pixelMask = 0xFF;
        const unsigned last = static_cast<uint8_t>(first + entries - 1);
        vga.writePosition = static_cast<uint16_t>(last == 255 ? 0 : 3 * (last + 1));
    }
    if (attached)
        attached->colourRegistersLoaded(first, colours, entries);
}

}  // namespace pc
