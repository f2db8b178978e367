#include "frontends/window/screenshot.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "frontends/common/png_writer.h"

namespace window {

RgbImage screenshotImage(const frontend::Picture& picture, bool aspectCorrected) {
    const int across = aspectCorrected ? SCREENSHOT_PIXEL_WIDTH : 1;
    const int down = aspectCorrected ? SCREENSHOT_PIXEL_HEIGHT : 1;
    RgbImage image;
    image.width = frontend::SCREEN_WIDTH * across;
    image.height = frontend::SCREEN_HEIGHT * down;
    image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
    const size_t stride = static_cast<size_t>(image.width) * 3;
    for (int y = 0; y < frontend::SCREEN_HEIGHT; ++y) {
        uint8_t* row = image.rgb.data() + stride * static_cast<size_t>(y * down);
        const uint8_t* source =
            picture.data() + static_cast<size_t>(y) * frontend::SCREEN_WIDTH * 3;
        uint8_t* out = row;
        for (int x = 0; x < frontend::SCREEN_WIDTH; ++x, source += 3) {
            for (int i = 0; i < across; ++i, out += 3) {
                out[0] = source[0];
                out[1] = source[1];
                out[2] = source[2];
            }
        }
        for (int i = 1; i < down; ++i)
            std::copy(row, row + stride, row + stride * static_cast<size_t>(i));
    }
    return image;
}

std::string nextScreenshotName(const std::string& dir) {
    for (int number = 1; number <= 9999; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "kelvinos2-%04d.png", number);
        std::error_code ignored;
        if (!std::filesystem::exists(std::filesystem::path(dir) / name, ignored))
            return name;
    }
    return {};
}

bool saveScreenshot(const std::string& dir, const pc::VgaState& vga, bool aspectCorrected,
                    std::string& name, std::string& error) {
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

}  // namespace window
