// The terminal as the emulated PC's monitor and keyboard, on a pseudo-terminal:
// what a mode set, a present and a palette load write, the keys typed, and
// resizing.
#include "frontends/terminal/terminal_monitor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include "frontends/terminal/terminal_modes.h"
#include "frontends/terminal/terminal_signals.h"
#include "platform/emulated/emulator.h"
#include "platform/pc.h"
#include "tests/terminal/terminal_pty.h"

namespace {

using testing_support::PseudoTerminal;

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

void setColour(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    pc::outPort(pc::PORT_DAC_WRITE_INDEX, index);
    pc::outPort(pc::PORT_DAC_DATA, r);
    pc::outPort(pc::PORT_DAC_DATA, g);
    pc::outPort(pc::PORT_DAC_DATA, b);
}

class TerminalMonitorTest : public ::testing::Test {
  protected:
    TerminalMonitorTest() : pty(80, 24) {
        emulator::resetMachine();
        std::string error;
        if (!terminal::openTerminal(pty.fd(), pty.fd(), error))
            throw std::runtime_error(error);
        if (pipe(wake) != 0)
            throw std::runtime_error("pipe");
        fcntl(wake[0], F_SETFL, O_NONBLOCK);
        monitor = std::make_unique<terminal::TerminalMonitor>(terminal::ColourDepth::TrueColour,
                                                              pty.fd(), pty.fd(), wake[0]);
        emulator::attachMonitor(monitor.get());
        terminal::installTerminalSignals(wake[1]);
        before = pty.settings();
    }
    ~TerminalMonitorTest() override {
        terminal::removeTerminalSignals();
        emulator::attachMonitor(nullptr);
        terminal::leaveGraphicsMode();
        emulator::resetMachine();
        close(wake[0]);
        close(wake[1]);
    }

    // What a wait for the tick does, until the terminal has taken all of the picture.
    void idle() {
        do {
            monitor->idle();
        } while (monitor->outputPending());
    }

    // A 20 x 20 square of colour 1 at the top left of the frame.
    static void presentSquare() {
        uint8_t frame[pc::FRAME_MEMORY_BYTES] = {};
        for (int y = 0; y < 20; ++y)
            std::memset(frame + y * 320, 1, 20);
        pc::copyToFrameMemory(frame, sizeof frame);
    }

    PseudoTerminal pty;
    int wake[2] = {-1, -1};
    std::unique_ptr<terminal::TerminalMonitor> monitor;
    termios before{};
};

TEST_F(TerminalMonitorTest, GraphicsModeDrawsPresentsAndPaletteLoadsAtOnceAndTextModeRestores) {
    pc::setVideoMode(pc::MODE_GRAPHICS);
    EXPECT_TRUE(terminal::inGraphicsMode());
    idle();
    const std::string first = pty.output();
    EXPECT_EQ(first.rfind("\x1b[?1049h", 0), 0u);
    EXPECT_NE(first.find("\x1b[2J"), std::string::npos);

    setColour(1, 63, 0, 0);
    presentSquare();
    idle();
    // 80 x 24 shows 64 x 48 half-cells from x 8: the square is 4 columns by 4.8 half-rows.
    const std::string red = pty.output();
    EXPECT_EQ(red.rfind("\x1b[1;9H", 0), 0u) << red;
    EXPECT_NE(red.find("255;0;0"), std::string::npos);
    EXPECT_EQ(count(red, "\x1b[") - count(red, "m"), 3u) << "one cursor move for each of 3 rows";

    idle();
    EXPECT_EQ(pty.quietOutput(), "") << "nothing changed, nothing written";

    setColour(1, 0, 63, 0);  // the colour alone changes: the square turns green, no present needed
    idle();
    const std::string green = pty.output();
    EXPECT_NE(green.find("0;255;0"), std::string::npos);
    EXPECT_EQ(green.find("255;0;0"), std::string::npos);

    pc::setVideoMode(pc::MODE_TEXT);
    EXPECT_EQ(pty.output(), "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l");
    EXPECT_TRUE(testing_support::sameSettings(pty.settings(), before));
}

TEST_F(TerminalMonitorTest, KeysGoToTheKeyboardQueueAndArrowsAreNotEsc) {
    pc::setVideoMode(pc::MODE_GRAPHICS);
    pty.type("\x1b[Aq\x1b[21~");
    idle();
    const uint8_t expected[] = {0, 72, 'q', 0, 68};
    for (uint8_t key : expected) {
        ASSERT_TRUE(pc::keyWaiting());
        EXPECT_EQ(pc::readKey(), key);
    }
    EXPECT_FALSE(pc::keyWaiting());

    pty.type("\x1b");
    idle();
    for (int i = 0; i < 10 && !pc::keyWaiting(); ++i)
        idle();  // the lone-ESC wait
    ASSERT_TRUE(pc::keyWaiting());
    EXPECT_EQ(pc::readKey(), 27);
    EXPECT_FALSE(emulator::stopRequested());
}

TEST_F(TerminalMonitorTest, CtrlCStopsTheShowAndNothingIsDrawnAfter) {
    pc::setVideoMode(pc::MODE_GRAPHICS);
    idle();
    pty.output();
    pty.type("\x03");
    idle();
    EXPECT_TRUE(emulator::stopRequested());
    EXPECT_EQ(emulator::stopExitStatus(), 130);
    setColour(1, 63, 63, 63);
    presentSquare();
    idle();
    EXPECT_EQ(pty.quietOutput(), "");
}

TEST_F(TerminalMonitorTest, AResizeLaysThePictureOutAfreshAndTooSmallSaysSo) {
    pc::setVideoMode(pc::MODE_GRAPHICS);
    setColour(1, 63, 0, 0);
    presentSquare();
    idle();
    pty.output();

    pty.resize(30, 10);
    raise(SIGWINCH);
    idle();
    const std::string tooSmall = pty.output();  // 30 columns: two lines
    EXPECT_NE(tooSmall.find("Make the terminal at least"), std::string::npos) << tooSmall;
    EXPECT_NE(tooSmall.find("40 x 12"), std::string::npos) << tooSmall;

    pty.resize(160, 60);  // the picture fills it: the square starts at the top left cell
    raise(SIGWINCH);
    idle();
    const std::string redrawn = pty.output();
    EXPECT_EQ(redrawn.rfind("\x1b[0m\x1b[48;2;0;0;0m\x1b[2J\x1b[1;1H", 0), 0u) << redrawn;
}

TEST_F(TerminalMonitorTest, ASlowTerminalSeesFewerPicturesButNeverHoldsTheShowUp) {
    pty.resize(160, 60);
    pc::setVideoMode(pc::MODE_GRAPHICS);
    idle();
    pty.output();
    // Every column its own colour: each picture rewrites all 9,600 cells, some 170 kB.
    uint8_t frame[pc::FRAME_MEMORY_BYTES];
    for (int i = 0; i < pc::FRAME_MEMORY_BYTES; ++i)
        frame[i] = static_cast<uint8_t>(i % 320 / 2);
    pty.pauseReading(true);
    for (int picture = 1; picture <= 4;
         ++picture) {  // red 10, 20, 30, 40: 40, 81, 121, 162 in 8 bits
        for (int index = 0; index < 160; ++index)
            setColour(static_cast<uint8_t>(index), static_cast<uint8_t>(picture * 10), 0,
                      static_cast<uint8_t>(index % 64));
        pc::copyToFrameMemory(frame, sizeof frame);
        monitor->idle();  // returns although the terminal takes nothing
    }
    EXPECT_TRUE(monitor->outputPending());

    pty.pauseReading(false);
    idle();  // the first picture goes out whole, then the latest
    idle();
    const std::string caughtUp = pty.output();
    EXPECT_NE(caughtUp.find("48;2;40;0;"), std::string::npos) << "the first picture";
    EXPECT_NE(caughtUp.find("48;2;162;0;"), std::string::npos) << "the last picture";
    EXPECT_EQ(caughtUp.find("48;2;81;0;"), std::string::npos) << "a picture that was missed";
    EXPECT_EQ(caughtUp.find("48;2;121;0;"), std::string::npos) << "a picture that was missed";
}

}  // namespace
