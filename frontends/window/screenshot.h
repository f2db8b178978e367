// F12: the picture on screen saved as a PNG under a name that is not taken yet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/common/frame_scaler.h"
#include "frontends/common/present.h"

namespace window {

// Aspect-corrected, each pixel becomes 5 x 6, so 320 x 200 becomes 1,600 x
// 1,200: the 4:3 of the monitor, every pixel exactly the same size.
inline constexpr frontend::OutputSize SCREENSHOT_SIZE{5, true};

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows top first
};

// The picture as saved: aspect-corrected, or as it is in memory.
RgbImage screenshotImage(const frontend::Picture& picture, bool aspectCorrected);

// The first of kelvinos2-0001.png .. kelvinos2-9999.png that does not exist in
// `dir`; empty if all do.
std::string nextScreenshotName(const std::string& dir);

// Saves what the VGA shows now into `dir`. On success `name` is the file's
// name; otherwise `error` says why.
bool saveScreenshot(const std::string& dir, const emulator::VgaState& vga, bool aspectCorrected,
                    std::string& name, std::string& error);

// The same, said in words for the user: "Screenshot saved as
// kelvinos2-0001.png" or "Cannot save a screenshot: WHY".
struct ScreenshotReport {
    bool saved = false;
    std::string message;
    std::string path;  // the file's whole name, when saved
};
ScreenshotReport takeScreenshotReport(const std::string& dir, const emulator::VgaState& vga,
                                      bool aspectCorrected);

}  // namespace window
