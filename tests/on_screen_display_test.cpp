// The player's display: what it shows when, and its picture.
#include "frontends/common/on_screen_display.h"

#include <gtest/gtest.h>

#include "driver/show_entry.h"
#include "frontends/common/osd_overlay.h"
#include "frontends/common/picture_changes.h"
#include "frontends/terminal/status_row.h"
#include "platform/pc.h"
#include "tests/file_contents.h"
#include "tests/program_runner.h"

namespace frontend {
namespace {

// Frames count from 0, so the last one is one less than their number.
constexpr long LAST = kelvinos::SHOW_FRAMES - 1;

TEST(OnScreenDisplay, TheClockReadsWhereEachFrameEndsAgainstTheShowsLength) {
    // The part from " / " on is taken from frame 0 and expected after every other time, so the
    // length must not vary with the frame.
    const std::string length = showClock(0).substr(showClock(0).find(" / "));
    EXPECT_EQ(showClock(0), "0:00" + length);
    EXPECT_EQ(showClock(17), "0:00" + length);  // frame 17 ends at 0.989 s
    EXPECT_EQ(showClock(18), "0:01" + length);
    // The running time is cut down to the second, not rounded: 1093 frames at about 18.2 a second
    // end at 60.03 s, and the 1184 of the next line at 65.03 s.
    EXPECT_EQ(showClock(1092), "1:00" + length);  // the frame of --start 60
    EXPECT_EQ(showClock(1183), "1:05" + length);
    // The length, rounded to the second, as the page's bar says it.
    const double seconds = kelvinos::SHOW_FRAMES / emulator::PIT_HZ;
    // Adding a half before the cut rounds to the nearest second: 2415 frames last about 132.6 s,
    // which gives 133 and so "2:13".
    const long rounded = static_cast<long>(seconds + 0.5);
    EXPECT_EQ(length, " / " + std::to_string(rounded / 60) + ":" + (rounded % 60 < 10 ? "0" : "") +
                          std::to_string(rounded % 60));
}

TEST(OnScreenDisplay, PausedItStaysAfterAMoveForAMomentAndOffNever) {
    // The display has no clock of its own here: each call is given the time in milliseconds, so
    // the test can step over the limits without waiting.
    OnScreenDisplay display;
    EXPECT_FALSE(display.viewAt(0, 100, false).visible());
    // Being paused is enough to show the position; nothing has been moved or said yet.
    const OsdView paused = display.viewAt(0, LAST, true);
    EXPECT_TRUE(paused.position && paused.paused);
    // Exactly 1.0, so that the bar is quite full on the last frame.
    EXPECT_EQ(paused.fraction, 1.0);
    EXPECT_EQ(paused.time, showClock(LAST));

    // The position shows up to, but not including, POSITION_MILLIS after the move.
    display.positionMoved(1000);
    EXPECT_TRUE(display.viewAt(1000 + OnScreenDisplay::POSITION_MILLIS - 1, 0, false).position);
    EXPECT_FALSE(display.viewAt(1000 + OnScreenDisplay::POSITION_MILLIS, 0, false).position);
    // The same moment as two lines above, when the position is still shown; showing it after a
    // move must not mark the show as paused.
    EXPECT_FALSE(display.viewAt(999 + OnScreenDisplay::POSITION_MILLIS, 0, false).paused);

    display.say("English subtitles", 5000);
    const OsdView said = display.viewAt(5000, 0, false);
    EXPECT_EQ(said.message, "English subtitles");
    // A message does not bring up the position. The check also needs POSITION_MILLIS to be at most
    // 4000, or the move at 1000 would still be showing.
    EXPECT_FALSE(said.position);
    EXPECT_FALSE(display.viewAt(5000 + OnScreenDisplay::MESSAGE_MILLIS, 0, false).visible());

    OnScreenDisplay off(false);
    off.positionMoved(0);
    off.say("x", 0);
    // Paused, moved and with a message, any of which would show something on a display that is on.
    EXPECT_FALSE(off.viewAt(0, 0, true).visible());
}

// The alpha of the display's picture at (x, y).
int alphaAt(const RgbaImage& image, int x, int y) {
    // Four bytes a pixel, row after row, with alpha last. In a picture 120 wide, (115, 1) starts
    // at byte (120 + 115) * 4 = 940 and its alpha is byte 943.
    return image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3];
}
// Blue is not looked at, so a yellow pixel counts as well as a white one. The full alpha leaves
// out the translucent background, however light it is.
bool brightAt(const RgbaImage& image, int x, int y) {
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return p[0] > 200 && p[1] > 200 && p[3] == 255;
}

TEST(OsdOverlay, NothingToShowIsNoPictureAndRowsStackAtTheScale) {
    // An empty view gives a picture of no height, which callers can test for instead of drawing
    // it.
    EXPECT_EQ(drawOsd({}, 960, 3).height, 0);
    OsdView view;
    view.position = true;
    view.paused = true;
    view.time = showClock(1183);
    view.fraction = 0.5;
    const RgbaImage one = drawOsd(view, 960, 3);
    EXPECT_EQ(one.width, 960);
    EXPECT_EQ(one.height, OSD_ROW_HEIGHT * 3);
    // The accented letter takes two bytes in UTF-8. The message adds a second row to the
    // position's, so the height is two rows, each at scale 2.
    view.message = "Legendas em portugu\u00eas";
    const RgbaImage two = drawOsd(view, 640, 2);
    EXPECT_EQ(two.height, 2 * OSD_ROW_HEIGHT * 2);
    // Translucent everywhere but the drawing: the picture shows through.
    EXPECT_GT(alphaAt(two, 0, 0), 0);
    EXPECT_LT(alphaAt(two, 0, 0), 255);
}

TEST(OsdOverlay, TheBarIsFilledAsFarAsTheShowHasGone) {
    OsdView view;
    view.position = true;
    view.time = showClock(0);
    const int middle = OSD_ROW_HEIGHT / 2;
    // Bright pixels along the bar's middle row, handle included.
    auto filled = [&](double fraction) {
        // The lambda changes the one shared view, so its pictures differ in nothing but the
        // fraction.
        view.fraction = fraction;
        const RgbaImage image = drawOsd(view, 320, 1);
        int count = 0;
        // Counting from x = 160 keeps the bright text of the time out of it and leaves 160 columns
        // at most. With a bar from about 100 to 320, the half is near 210, hence some 50 bright
        // columns.
        for (int x = 160; x < 320; ++x)
            count += brightAt(image, x, middle - 1);
        return count;
    };
    // Not zero, because the handle may add a few bright pixels even to an empty bar.
    EXPECT_LT(filled(0.0), 5);
    EXPECT_GT(filled(1.0), 140);
    EXPECT_NEAR(filled(0.5), 50, 25);  // the bar starts right of the time, near x = 100
}

TEST(OsdOverlay, TextTooLongIsCutAtTheEdge) {
    OsdView view;
    view.message = std::string(200, 'W') + "\x01\xe2\x82\xac";  // a control byte, a euro sign
    const RgbaImage image = drawOsd(view, 120, 1);
    // The loops below index by this width, so a picture of another size must stop the test first.
    ASSERT_EQ(image.width, 120);
    for (int y = 0; y < image.height; ++y) {
        // The last five columns have to stay free of bright pixels: the text ends short of the
        // edge.
        for (int x = 115; x < 120; ++x)
            EXPECT_FALSE(brightAt(image, x, y)) << x << ", " << y;
    }
}

TEST(PictureChanges, PresentsAndColourWritesChangeThePictureTheIndexDoesNot) {
    // take() reports whether the picture has changed since the last call and clears the mark, so
    // each change is reported once.
    PictureChanges changes;
    EXPECT_FALSE(changes.take());
    // Writing the index only selects an entry; no colour on the screen changes until data follows.
    changes.portWritten(pc::PORT_DAC_WRITE_INDEX);
    EXPECT_FALSE(changes.take());
    // A single data byte counts, without waiting for all three parts of a colour.
    changes.portWritten(pc::PORT_DAC_DATA);
    EXPECT_TRUE(changes.take());
    EXPECT_FALSE(changes.take());
    // The mask is applied to every pixel's value before the colour lookup, so writing it can
    // change the whole picture at once.
    changes.portWritten(pc::PORT_DAC_PIXEL_MASK);
    EXPECT_TRUE(changes.take());
    EXPECT_EQ(changes.shownFrame(), -1);
    changes.framePresented();
    // Two presents before one take() are still one change, but both are counted: from -1 the shown
    // frame goes to 0 and then to 1.
    changes.framePresented();
    EXPECT_TRUE(changes.take());
    EXPECT_EQ(changes.shownFrame(), 1);  // no show playing: its own count
}

TEST(StatusRow, MarkTimeBarAndMessageWithinTheWidth) {
    OsdView view;
    view.position = true;
    view.paused = true;
    view.time = "1:05 / 2:13";
    view.fraction = 0.5;
    view.message = "English subtitles";
    auto characters = [](const std::string& text) {
        int count = 0;
        for (const char byte : text)
            count += (static_cast<unsigned char>(byte) & 0xc0) != 0x80;
        return count;
    };
    // The time and the pause mark must fit even in 40 columns. The message and the bar are asked
    // for only at 80, below.
    for (const int columns : {40, 80, 200}) {
        const std::string text = terminal::statusRowText(view, columns);
        EXPECT_LE(characters(text), columns) << text;
        EXPECT_NE(text.find("1:05 / 2:13"), std::string::npos) << text;
        EXPECT_NE(text.find("\u258c\u258c"), std::string::npos) << text;
    }
    const std::string wide = terminal::statusRowText(view, 80);
    EXPECT_NE(wide.find("English subtitles"), std::string::npos) << wide;
    // The heavy line directly followed by the light one is where the done part meets the rest, so
    // both parts must be there.
    EXPECT_NE(wide.find("\u2501\u2500"), std::string::npos) << "half the bar done: " << wide;
    EXPECT_EQ(terminal::statusRowText({}, 80), "");
}

// The display is the players' alone: the renderer takes their --no-osd, and
// its trace and exports are the same bytes with it and without.
TEST(OnScreenDisplay, ExportsAndTheTraceAreTheSameWithAndWithoutNoOsd) {
    testing_support::TemporaryDirectory dir;
    const std::string data = std::string(KELVINOS_SOURCE_DIR) + "/data";
    // "with" is the run that leaves the option out. The name goes into each output's path, so both
    // runs can share the directory.
    for (const char* run : {"with", "without"}) {
        std::vector<std::string> arguments = {"--data", data,
                                              "--from", "1000",
                                              "--to",   "1100",
                                              "--gif",  dir.file(std::string(run) + ".gif"),
                                              "--png",  dir.file(std::string(run) + "-frames")};
        if (std::string(run) == "without")
            arguments.push_back("--no-osd");
        const auto result = testing_support::runProgram(testing_support::rendererPath(), arguments);
        ASSERT_EQ(result.exitStatus, 0) << result.standardError;
        std::vector<std::string> traceArguments = {"--data", data, "--trace",
                                                   dir.file(std::string(run) + ".trace")};
        if (std::string(run) == "without")
            traceArguments.push_back("--no-osd");
        const auto traced =
            testing_support::runProgram(testing_support::rendererPath(), traceArguments);
        ASSERT_EQ(traced.exitStatus, 0) << traced.standardError;
    }
    // Frame 1050 stands for the PNG frames; it lies inside the exported range of 1000 to 1100.
    for (const std::string name : {".gif", ".trace", "-frames/frame-1050.png"})
        EXPECT_EQ(testing_support::readFile(dir.file("with" + name)),
                  testing_support::readFile(dir.file("without" + name)))
            << name;
    // Two empty traces would have compared equal above.
    EXPECT_FALSE(testing_support::readFile(dir.file("with.trace")).empty());
}

}  // namespace
}  // namespace frontend
