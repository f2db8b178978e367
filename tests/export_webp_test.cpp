// The animated WebP of the show: what a frame taken alone shows, and its
// timestamps.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/show_entry.h"
#include "frontends/render/webp_writer.h"
#include "platform/emulated/emulator.h"
#include "tests/export_support.h"
#include "tests/program_runner.h"

namespace {

using namespace export_testing;
using testing_support::rendererPath;
using testing_support::runProgram;
using testing_support::TemporaryDirectory;

// The animation and a frame taken alone agree, tick for tick.
TEST(WebpExport, ShowsWhatTheFrameOptionWrites) {
    TemporaryDirectory dir;
    writeShowPictures(dir.path());
    ASSERT_EQ(runProgram(rendererPath(),
                         {"--data", dir.path(), "--key", "200:27", "--webp", dir.file("show.webp")})
                  .exitStatus,
              0);
    // Must stay in ascending order, because the playback below passes once through the ticks and
    // looks for just one of these at a time. ESC in frame 200 makes 215 ticks, so 214 is the last.
    const std::vector<long> ticks = {0, 57, 150, 214};
    std::vector<Rgb> frames;
    for (long k : ticks) {
        const std::string png = dir.file("frame" + std::to_string(k) + ".png");
        ASSERT_EQ(runProgram(rendererPath(), {"--data", dir.path(), "--key", "200:27", "--frame",
                                              std::to_string(k), "--png", png})
                      .exitStatus,
                  0);
        // libpng's simplified reader requires a zeroed structure with the version filled in before
        // the first call.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, png.c_str()));
        // The format has to be set before PNG_IMAGE_SIZE is used, since the buffer size follows
        // from it: 3 bytes a pixel here.
        image.format = PNG_FORMAT_RGB;
        Rgb rgb(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
        frames.push_back(rgb);
    }
    size_t next = 0;
    playWebp(dir.file("show.webp"), 215, [&](long k, const Rgb& screen) {
        // The bound is tested first, as next runs past the end once the last tick has been
        // compared.
        if (next < ticks.size() && ticks[next] == k) {
            EXPECT_TRUE(screen == frames[next]) << "tick " << k;
            ++next;
        }
    });
    // Without this the test would also pass if the callback never reached some of the chosen
    // ticks.
    EXPECT_EQ(next, ticks.size());
}

}  // namespace
