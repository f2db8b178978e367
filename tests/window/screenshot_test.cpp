// F12's pictures: their size and pixels, and names that never overwrite.
#include "frontends/window/screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace window {
namespace {

namespace fs = std::filesystem;

// Follows a screenshot from the RGB image in memory, through the choice of a free file name, to
// the PNG on the disk and the message about it. Tests that write files do so in a ScratchDir, a
// new folder under /tmp that is removed with its contents when the test ends. Numbering therefore
// starts at 0001 in each one, whatever other tests have saved.
class ScratchDir {
  public:
    ScratchDir() {
        // mkdtemp writes the chosen name over the X letters, so this must be an array of its own
        // and not a pointer to a literal.
        char pattern[] = "/tmp/kelvinos2-screenshot-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~ScratchDir() { fs::remove_all(path_); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// A row is 960 bytes, and i / 960 adds one for each row. Rows then start 65 apart modulo 256, and
// no two of the 200 start alike; without that term the step would be 64 and row 4 would repeat row
// 0, hiding a mix-up of rows.
frontend::Picture numberedPicture() {
    frontend::Picture picture;
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<uint8_t>(i * 7 + i / 960);
    return picture;
}

TEST(Screenshot, AspectCorrectedMakesEveryPixelFiveBySix) {
    const frontend::Picture picture = numberedPicture();
    const RgbImage image = screenshotImage(picture, true);
    ASSERT_EQ(image.width, 1600);
    ASSERT_EQ(image.height, 1200);
    ASSERT_EQ(image.rgb.size(), 1600u * 1200u * 3u);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* got = &image.rgb[(static_cast<size_t>(y) * 1600 + x) * 3];
            // Whole-number division finds the source pixel: output pixel 7, 13 comes from column 7
            // / 5 = 1 and row 13 / 6 = 2.
            const uint8_t* want = &picture[(static_cast<size_t>(y / 6) * 320 + x / 5) * 3];
            // Stops at the first wrong pixel, as a shifted image could otherwise report nearly two
            // million of them.
            ASSERT_TRUE(got[0] == want[0] && got[1] == want[1] && got[2] == want[2])
                << "at " << x << ", " << y;
        }
    }
}

TEST(Screenshot, RawIsThePictureItself) {
    const frontend::Picture picture = numberedPicture();
    const RgbImage image = screenshotImage(picture, false);
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 200);
    // Given both ends of both ranges, std::equal compares the lengths as well.
    EXPECT_TRUE(std::equal(picture.begin(), picture.end(), image.rgb.begin(), image.rgb.end()));
}

TEST(Screenshot, NamesCountUpPastTheFilesThatExist) {
    ScratchDir dir;
    EXPECT_EQ(nextScreenshotName(dir.path()), "kelvinos2-0001.png");
    std::ofstream(dir.path() + "/kelvinos2-0001.png") << "x";
    std::ofstream(dir.path() + "/kelvinos2-0003.png") << "x";
    // The lowest free number is taken, not one past the highest: 2 fills the gap between 1 and 3,
    // and only then does 4 follow.
    EXPECT_EQ(nextScreenshotName(dir.path()), "kelvinos2-0002.png");
    std::ofstream(dir.path() + "/kelvinos2-0002.png") << "x";
    EXPECT_EQ(nextScreenshotName(dir.path()), "kelvinos2-0004.png");
}

TEST(Screenshot, SavesAPngOfWhatTheVgaShowsWithoutOverwriting) {
    ScratchDir dir;
    std::ofstream(dir.path() + "/kelvinos2-0001.png") << "earlier";
    emulator::VgaState vga;
    // A colour takes three entries in a row, so colour 5 starts at entry 15.
    vga.dac[3 * 5 + 0] = 63;  // colour 5: 63, 32, 1 -> 255, 130, 4
    vga.dac[3 * 5 + 1] = 32;
    vga.dac[3 * 5 + 2] = 1;
    std::ranges::fill(vga.frameMemory(), 5);
    std::string name;
    std::string error;
    ASSERT_TRUE(saveScreenshot(dir.path(), vga, true, name, error)) << error;
    EXPECT_EQ(name, "kelvinos2-0002.png");

    std::ifstream earlier(dir.path() + "/kelvinos2-0001.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "earlier");

    std::ifstream saved(dir.path() + "/" + name, std::ios::binary);
    const std::string png(std::istreambuf_iterator<char>(saved), {});
    // The signature takes 8 bytes, the chunk's length and type 8, width and height 4 each: 24
    // bytes that must be there before they are read below.
    ASSERT_GT(png.size(), 24u);
    // Byte 0 of a PNG is not a letter, so the comparison starts at byte 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // Each byte is made unsigned first, because char may be signed. The height 1200 ends in byte
    // 0xB0, which would otherwise extend to 0xFFFFFFB0 and swamp the upper bytes.
    auto bigEndian = [&](size_t at) {
        return (uint32_t{static_cast<uint8_t>(png[at])} << 24) |
               (uint32_t{static_cast<uint8_t>(png[at + 1])} << 16) |
               (uint32_t{static_cast<uint8_t>(png[at + 2])} << 8) |
               static_cast<uint8_t>(png[at + 3]);
    };
    EXPECT_EQ(bigEndian(16), 1600u);  // IHDR width and height
    EXPECT_EQ(bigEndian(20), 1200u);
}

TEST(Screenshot, AnUnwritableDirectorySaysWhy) {
    emulator::VgaState vga;
    std::string name;
    std::string error;
    EXPECT_FALSE(saveScreenshot("/nonexistent/kelvinos2", vga, true, name, error));
    EXPECT_NE(error.find("/nonexistent/kelvinos2"), std::string::npos) << error;
}

// What the display says names the file, or the failure and its folder; the
// report keeps the file's whole name for standard error.
TEST(Screenshot, SaysWhatCameOfIt) {
    ScratchDir dir;
    emulator::VgaState vga;
    const ScreenshotReport saved = takeScreenshotReport(dir.path(), vga, false);
    EXPECT_TRUE(saved.saved);
    EXPECT_EQ(saved.message, "Screenshot saved as kelvinos2-0001.png");
    EXPECT_EQ(saved.path, dir.path() + "/kelvinos2-0001.png");
    const ScreenshotReport failed = takeScreenshotReport("/nonexistent/kelvinos2", vga, false);
    EXPECT_FALSE(failed.saved);
    // rfind from position 0 can match only at the very start, so this tests how the message
    // begins.
    EXPECT_EQ(failed.message.rfind("Cannot save a screenshot: ", 0), 0u) << failed.message;
    EXPECT_NE(failed.message.find("/nonexistent/kelvinos2"), std::string::npos) << failed.message;
}

}  // namespace
}  // namespace window
