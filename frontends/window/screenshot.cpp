/*
 * Turns the VGA's present state into a numbered PNG and a message for the user.
 * takeScreenshotReport wraps saveScreenshot, which picks a free name, renders the picture, scales
 * it and writes it. Nothing is kept between calls, so each one searches the folder again from
 * number 1.
 */
#include "frontends/window/screenshot.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "frontends/common/png_writer.h"

namespace window {

RgbImage screenshotImage(const frontend::Picture& picture, bool aspectCorrected) {
    // The default OutputSize stands for the picture as it is in memory.
    const frontend::FrameScaler scaler(aspectCorrected ? SCREENSHOT_SIZE : frontend::OutputSize{});
    RgbImage image;
    image.width = scaler.width();
    image.height = scaler.height();
    scaler.scale(picture.data(), 3, image.rgb);
    return image;
}

std::string nextScreenshotName(const std::string& dir) {
    // Gaps are filled: with 0001 and 0003 present, the answer is 0002.
    for (int number = 1; number <= 9999; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "kelvinos2-%04d.png", number);
        std::error_code ignored;
        // A failed check counts as "does not exist", so that name is returned and any trouble is
        // left to the write.
        if (!std::filesystem::exists(std::filesystem::path(dir) / name, ignored))
            return name;
    }
    return {};
}

bool saveScreenshot(const std::string& dir, const emulator::VgaState& vga, bool aspectCorrected,
                    std::string& name, std::string& error) {
    // Chosen before any rendering, so a full folder costs no drawing.
    name = nextScreenshotName(dir);
    if (name.empty()) {
        error = "kelvinos2-0001.png to kelvinos2-9999.png all exist in " + dir;
        return false;
    }
    frontend::Picture picture;
    frontend::presentPicture(vga, picture);
    const RgbImage image = screenshotImage(picture, aspectCorrected);
    return frontend::writePng((std::filesystem::path(dir) / name).string(), image.rgb.data(),
                              image.width, image.height, error);
}

ScreenshotReport takeScreenshotReport(const std::string& dir, const emulator::VgaState& vga,
                                      bool aspectCorrected) {
    std::string name;
    std::string error;
    ScreenshotReport report;
    report.saved = saveScreenshot(dir, vga, aspectCorrected, name, error);
    if (report.saved)
        report.path = (std::filesystem::path(dir) / name).string();
    report.message =
        report.saved ? "Screenshot saved as " + name : "Cannot save a screenshot: " + error;
    return report;
}

}  // namespace window
