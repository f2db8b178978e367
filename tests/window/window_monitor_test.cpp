// The window as the PC's monitor, on SDL's offscreen driver: what it draws and
// when, the keys it passes on, and the close button.
#include "frontends/window/window_monitor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/pc.h"

namespace window {
namespace {

// Compares whole pixels, so one failed check reports all three channels together.
struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Each channel is widened to int because a uint8_t would stream as a character; GoogleTest uses
// this operator to print the two colours of a failed comparison.
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ")";
}

// The index goes first, then exactly three data writes in the order red, green, blue, each 0 to 63
// as a VGA DAC takes them. The mask 0xFF lets all eight bits of a pixel take part in the palette
// lookup.
void setColour(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    pc::outPort(pc::PORT_DAC_PIXEL_MASK, 0xFF);
    pc::outPort(pc::PORT_DAC_WRITE_INDEX, index);
    pc::outPort(pc::PORT_DAC_DATA, r);
    pc::outPort(pc::PORT_DAC_DATA, g);
    pc::outPort(pc::PORT_DAC_DATA, b);
}

// Every pixel 1 or 2 as in a chessboard: the worst case for any blur.
std::vector<uint8_t> chessboard() {
    std::vector<uint8_t> frame(pc::FRAME_MEMORY_BYTES);
    // An even x + y gives colour 1 and an odd one colour 2, so (0, 0) is 1 and (1, 0) is 2. Colour
    // 0 never appears in the visible 320 x 200.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            frame[y * 320 + x] = static_cast<uint8_t>(1 + ((x + y) & 1));
    return frame;
}

// Gives each test a freshly reset machine with a hidden window attached as its monitor. A test
// changes the machine or queues events, calls waitForTick() to have them handled, then looks at
// pixels, keys or counters.
class WindowMonitorTest : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kelvinos2-monitor-XXXXXX";
        screenshotDir_ = mkdtemp(pattern);
        // SDL chooses its video driver while the subsystem starts, so the variable must be set
        // before SDL_InitSubSystem.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // As on X11: the window surface in memory, not through OpenGL.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        emulator::resetMachine();
        std::string error;
        auto window = ShowWindow::create(false, false, error);
        ASSERT_TRUE(window) << error;
        MonitorSettings settings;
        settings.screenshotDir = screenshotDir_;
        monitor_ = std::make_unique<WindowMonitor>(std::move(window), settings);
        // The machine gets a plain pointer while monitor_ keeps ownership, which is why TearDown
        // detaches before it destroys.
        emulator::attachMonitor(monitor_.get());
        emulator::startTicks(emulator::TickMode::RealTime);
    }

    // The order mirrors SetUp: ticks stop and the machine lets go of the monitor before it is
    // destroyed, and the window is gone before SDL's video subsystem shuts down.
    void TearDown() override {
        emulator::stopTicks();
        emulator::attachMonitor(nullptr);
        monitor_.reset();
        emulator::resetMachine();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        std::filesystem::remove_all(screenshotDir_);
    }

    // The show's wait for its tick: the monitor draws what changed and handles events.
    void waitForTick() { monitor_->idle(); }

    void resize(int width, int height) {
        SDL_SetWindowSize(SDL_GetWindowFromID(monitor_->window()->id()), width, height);
    }

    // Only queues the event; the monitor sees it at the next waitForTick(). The window must still
    // exist, since its id is read here.
    void sendKey(SDL_Keycode key, uint16_t modifiers = KMOD_NONE) {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.windowID = monitor_->window()->id();
        event.key.keysym.sym = key;
        event.key.keysym.mod = modifiers;
        SDL_PushEvent(&event);
    }

    // The copy is cut to the event's fixed array and stays zero-terminated, so only short texts
    // arrive whole.
    void sendText(const char* text) {
        SDL_Event event = {};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = monitor_->window()->id();
        SDL_strlcpy(event.text.text, text, sizeof event.text.text);
        SDL_PushEvent(&event);
    }

    // Empties the key buffer byte by byte, so a second call returns only what came later. An
    // extended key shows up as two bytes, 0 and then its scan code.
    std::vector<uint8_t> keysRead() {
        std::vector<uint8_t> keys;
        while (pc::keyWaiting())
            keys.push_back(pc::readKey());
        return keys;
    }

    // The window's pixel at (x, y), read back from the renderer.
    Rgb shown(int x, int y) {
        // The window is read back once and cached, which spares a readback for each of the many
        // pixels a test checks. After another redraw the cache is stale until forgetPixels()
        // empties it.
        if (pixels_.empty())
            monitor_->window()->readBack(pixels_, width_, height_);
        const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 3];
        return {p[0], p[1], p[2]};
    }
    void forgetPixels() { pixels_.clear(); }

    std::string screenshotDir_;
    std::unique_ptr<WindowMonitor> monitor_;
    std::vector<uint8_t> pixels_;
    // Both sizes stay 0 until the first shown() fills them.
    int width_ = 0;
    int height_ = 0;
};

TEST_F(WindowMonitorTest, ModeThirteenOpensTheWindowAndModeThreeClosesIt) {
    // An ASSERT, since the next line dereferences the window and must not run on null.
    ASSERT_NE(monitor_->window(), nullptr);
    const Uint32 hidden = SDL_GetWindowFlags(SDL_GetWindowFromID(monitor_->window()->id()));
    EXPECT_TRUE(hidden & SDL_WINDOW_HIDDEN);
    pc::setVideoMode(pc::MODE_GRAPHICS);
    ASSERT_NE(monitor_->window(), nullptr);
    const Uint32 shownFlags = SDL_GetWindowFlags(SDL_GetWindowFromID(monitor_->window()->id()));
    EXPECT_TRUE(shownFlags & SDL_WINDOW_SHOWN);
    pc::setVideoMode(pc::MODE_TEXT);
    EXPECT_EQ(monitor_->window(), nullptr);
}

TEST_F(WindowMonitorTest, ShowsEveryPixelSharpWithColoursWidenedToTheNearest) {
    pc::setVideoMode(pc::MODE_GRAPHICS);
    // The values tell true rounding from bit shifting: 13 x 255 / 63 = 52.6 gives 53, while
    // shifting left by two and copying the top bits down would give 52.
    setColour(1, 63, 32, 1);   // 255, 130, 4
    setColour(2, 13, 31, 62);  // 53, 125, 251
    const std::vector<uint8_t> frame = chessboard();
    pc::copyToFrameMemory(frame.data(), pc::FRAME_MEMORY_BYTES);
    waitForTick();
    const Rgb one = {255, 130, 4};
    const Rgb two = {53, 125, 251};
    // Called for its side effect: the readback sets width_ and height_ for the checks below.
    shown(0, 0);
    ASSERT_EQ(width_, 960);
    ASSERT_EQ(height_, 720);
    // 960 = 3 x 320: every column is exactly one pixel's; each row's centre, 3.6 rows apart, too.
    for (int y = 0; y < 200; ++y) {
        // 720 / 200 = 3.6 window rows per pixel, so y = 0 samples row 1, y = 1 row 5 and y = 199
        // row 718. Sampling the centres avoids rows where two pixels meet.
        const int row = static_cast<int>((y + 0.5) * 3.6);
        for (int column = 0; column < 960; ++column) {
            const Rgb expected = ((column / 3 + y) & 1) ? two : one;
            ASSERT_EQ(shown(column, row), expected) << "pixel " << column / 3 << ", " << y;
        }
    }
}

TEST_F(WindowMonitorTest, KeepsFourByThreeBetweenBlackBarsWhenResized) {
    pc::setVideoMode(pc::MODE_GRAPHICS);
    // Both chessboard colours are white, so the picture is solid and black can only come from a
    // bar.
    setColour(1, 63, 63, 63);
    setColour(2, 63, 63, 63);
    const std::vector<uint8_t> frame = chessboard();
    pc::copyToFrameMemory(frame.data(), pc::FRAME_MEMORY_BYTES);
    // 700 x 4 / 3 = 933.3, cut to 933; the 167 columns left over split into 83 on the left and 84
    // on the right.
    resize(1100, 700);  // the picture 933 x 700 from x = 83
    waitForTick();
    ASSERT_EQ(monitor_->window()->viewport().x, 83);
    const Rgb black = {0, 0, 0};
    const Rgb white = {255, 255, 255};
    // The top, middle and bottom rows show that the picture fills the full height, with no bars
    // above or below.
    for (int y : {0, 350, 699}) {
        EXPECT_EQ(shown(82, y), black);
        EXPECT_EQ(shown(83, y), white);
        EXPECT_EQ(shown(83 + 932, y), white);
        EXPECT_EQ(shown(83 + 933, y), black);
    }
    EXPECT_EQ(width_, 1100);
    EXPECT_EQ(height_, 700);
}

TEST_F(WindowMonitorTest, APaletteLoadRecoloursTheFrameOnScreenWithOneRedraw) {
    pc::setVideoMode(pc::MODE_GRAPHICS);
    const std::vector<uint8_t> frame = chessboard();
    setColour(1, 63, 0, 0);
    pc::copyToFrameMemory(frame.data(), pc::FRAME_MEMORY_BYTES);
    waitForTick();
    // 1 + 1 is even, so this pixel has colour 1, the one entry given a visible colour in both
    // palettes.
    EXPECT_EQ(shown(1, 1), (Rgb{255, 0, 0}));
    const uint64_t before = monitor_->redraws();

    // No present: the whole palette is loaded again, as a dimming step does.
    for (int i = 0; i < 256; ++i)
        setColour(static_cast<uint8_t>(i), 0, 0, i == 1 ? 40 : 0);
    // All 256 entries were written since the last tick, yet they must cost a single redraw, not
    // one per entry.
    waitForTick();
    EXPECT_EQ(monitor_->redraws(), before + 1);
    forgetPixels();
    // 40 x 255 / 63 = 161.9, rounded to 162. Without forgetPixels() this would still read the red
    // of the first frame.
    EXPECT_EQ(shown(1, 1), (Rgb{0, 0, 162}));

    // Nothing changed: nothing is drawn.
    waitForTick();
    EXPECT_EQ(monitor_->redraws(), before + 1);
    // Setting only the write index changes no colour.
    pc::outPort(pc::PORT_DAC_WRITE_INDEX, 7);
    waitForTick();
    EXPECT_EQ(monitor_->redraws(), before + 1);
}

TEST_F(WindowMonitorTest, PassesKeysOnButKeepsItsOwn) {
    pc::setVideoMode(pc::MODE_GRAPHICS);
    sendKey(SDLK_ESCAPE);
    sendKey(SDLK_F1);
    sendKey(SDLK_UP);
    sendText("k");
    sendKey(SDLK_k);  // its character came as text
    sendKey(SDLK_F12);
    sendKey(SDLK_F11);
    sendKey(SDLK_RETURN, KMOD_LALT);
    sendKey(SDLK_RETURN);
    waitForTick();
    // Escape is 27, F1 is 0 and 59, Up is 0 and 72, and Enter is 13. The letter k arrives once
    // although both its text and its key were sent; F12, F11 and Alt+Enter add no bytes.
    EXPECT_EQ(keysRead(), (std::vector<uint8_t>{27, 0, 59, 0, 72, 'k', 13}));
    EXPECT_TRUE(std::filesystem::exists(screenshotDir_ + "/kelvinos2-0001.png"));
}

TEST_F(WindowMonitorTest, ClosingTheWindowStopsTheShowAndTheWindowGoesAtOnce) {
    pc::setVideoMode(pc::MODE_GRAPHICS);
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = monitor_->window()->id();
    SDL_PushEvent(&event);
    // A single pass must do both: request the stop with status 0 and drop the window, without
    // waiting for a change to text mode.
    waitForTick();
    EXPECT_TRUE(emulator::stopRequested());
    EXPECT_EQ(emulator::stopExitStatus(), 0);
    EXPECT_EQ(monitor_->window(), nullptr);
}

}  // namespace
}  // namespace window
