// The picture for each tick, as a camera pointed at the monitor records it:
// frame memory after the present, in the colours of the tick's interval.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "frontends/render/frame_capture.h"
#include "platform/emulated/emulator.h"
#include "platform/pc.h"

namespace {

// Drives the emulated machine by hand and checks which frames the capture hands over. The monitor
// passes mode changes, presents and idle calls to a FrameCapture, whose callback appends to
// frames. A test loads colours, presents a frame filled with one value, then ends the tick with
// pc::halt or leaves graphics mode, and only then looks at frames.
class CapturingMonitor : public emulator::Monitor {
  public:
    CapturingMonitor() : capture([this](const render::Frame& frame) { frames.push_back(frame); }) {}
    void modeSetting(uint8_t mode) override { capture.modeSetting(mode); }
    void modeSet(uint8_t) override {}
    void portWritten(uint16_t, uint8_t) override {}
    void framePresented() override { capture.framePresented(); }
    void idle() override { capture.idle(); }

    render::FrameCapture capture;
    std::vector<render::Frame> frames;
};

class FrameCaptureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        emulator::resetMachine();
        // Attached after the reset and before the mode is set, so the capture hears of the switch
        // to graphics.
        emulator::attachMonitor(&monitor);
        emulator::startTicks(emulator::TickMode::Virtual);
        pc::setVideoMode(pc::MODE_GRAPHICS);
    }
    // The emulator holds a pointer to monitor, so it is detached here, before the fixture's member
    // is destroyed.
    void TearDown() override {
        emulator::stopTicks();
        emulator::attachMonitor(nullptr);
        emulator::resetMachine();
    }
    static void setColour(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
        // The index is written once; the DAC then takes three writes in the order red, green,
        // blue, each from 0 to 63.
        pc::outPort(pc::PORT_DAC_WRITE_INDEX, index);
        pc::outPort(pc::PORT_DAC_DATA, red);
        pc::outPort(pc::PORT_DAC_DATA, green);
        pc::outPort(pc::PORT_DAC_DATA, blue);
    }
    static void present(uint8_t value) {
        std::array<uint8_t, pc::FRAME_MEMORY_BYTES> frame{};
        frame.fill(value);
        pc::copyToFrameMemory(frame.data(), pc::FRAME_MEMORY_BYTES);
    }
    static std::array<uint8_t, 3> colourOf(const render::Frame& frame, int pixel) {
        frontend::Picture picture;
        render::framePicture(frame, picture);
        return {picture[pixel * 3], picture[pixel * 3 + 1], picture[pixel * 3 + 2]};
    }

    CapturingMonitor monitor;
};

TEST_F(FrameCaptureTest, ATickShowsItsFrameInTheColoursLoadedAfterThePresent) {
    setColour(1, 10, 20, 30);
    pc::halt();  // nothing presented yet: no picture
    present(1);
    setColour(1, 63, 31, 0);  // a dimming step or the next frame's palette change
    // Presenting alone delivers nothing: the frame waits for the end of its tick, so the colour
    // set just above still counts. 63, 31, 0 comes out as 255, 125, 0.
    EXPECT_TRUE(monitor.frames.empty());
    pc::halt();
    ASSERT_EQ(monitor.frames.size(), 1u);
    EXPECT_EQ(colourOf(monitor.frames[0], 0), (std::array<uint8_t, 3>{255, 125, 0}));
    EXPECT_EQ(monitor.frames[0].number, 0);
    EXPECT_FALSE(monitor.frames[0].last);

    pc::halt();  // a tick without a present adds no frame
    EXPECT_EQ(monitor.frames.size(), 1u);
}

TEST_F(FrameCaptureTest, TheLastFrameIsTakenBeforeTextModeClearsEverything) {
    present(2);
    pc::halt();
    present(3);
    setColour(3, 0, 0, 63);
    // No halt follows the second present, so the mode change itself must deliver frame 1, marked
    // last.
    pc::setVideoMode(pc::MODE_TEXT);
    ASSERT_EQ(monitor.frames.size(), 2u);
    EXPECT_EQ(monitor.frames[1].number, 1);
    EXPECT_TRUE(monitor.frames[1].last);
    EXPECT_EQ(monitor.frames[1].pixels[0], 3);
    EXPECT_EQ(colourOf(monitor.frames[1], 0), (std::array<uint8_t, 3>{0, 0, 255}));
}

TEST_F(FrameCaptureTest, ThePixelMaskSelectsTheColours) {
    setColour(0x05, 0, 63, 0);
    present(0x35);
    // 0x35 & 0x0F is 0x05, the green entry, while the stored pixel stays 0x35.
    pc::outPort(pc::PORT_DAC_PIXEL_MASK, 0x0F);
    pc::halt();
    ASSERT_EQ(monitor.frames.size(), 1u);
    EXPECT_EQ(monitor.frames[0].pixels[0], 0x35)
        << "frame memory as it is; the mask is in the colours";
    EXPECT_EQ(colourOf(monitor.frames[0], 0), (std::array<uint8_t, 3>{0, 255, 0}));
}

TEST_F(FrameCaptureTest, AStoppedShowGivesNoFurtherFrames) {
    present(1);
    // The stop comes while a frame is pending, and the mode change that would otherwise deliver it
    // must now add nothing.
    emulator::requestStop(130);
    pc::setVideoMode(pc::MODE_TEXT);
    EXPECT_TRUE(monitor.frames.empty());
}

}  // namespace
