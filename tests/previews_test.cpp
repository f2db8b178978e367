// The reviewer's previews: the frames of the show in them are the renderer's.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/program_runner.h"

namespace {

using testing_support::rendererPath;
using testing_support::runProgram;
using testing_support::TemporaryDirectory;

std::vector<char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Previews, ShowFramesAreTheRenderersOnThePicturesAsDrawn) {
    TemporaryDirectory out;
    const auto drawn = runProgram(KELVINOS_DRAW_PICTURES_PATH, {"--previews", out.path()});
    ASSERT_EQ(drawn.exitStatus, 0) << drawn.standardError;
    EXPECT_EQ(drawn.standardOutput, "") << "the show's banners are not the tool's output";
    for (const char* name : {"scenery.png", "walkers.png", "bottle.png", "font.png",
                             "scenery-caption-colours.png", "walkers-on-ground.png"})
        EXPECT_TRUE(std::filesystem::is_regular_file(out.file(name))) << name;

    // The committed pictures are what the tool draws, so the renderer's frame
    // from them is the preview's, at the preview's scale.
    for (const int frame : {45, 960, 2150}) {
        char name[32];
        std::snprintf(name, sizeof name, "show-%04d.png", frame);
        const std::string expected = out.file(std::string("expected-") + name);
        const auto rendered = runProgram(
            rendererPath(), {"--data", std::string(KELVINOS_SOURCE_DIR) + "/data", "--frame",
                             std::to_string(frame), "--png", expected, "--scale", "4"});
        ASSERT_EQ(rendered.exitStatus, 0) << rendered.standardError;
        const std::vector<char> preview = readFile(out.file(name));
        EXPECT_FALSE(preview.empty()) << name;
        EXPECT_TRUE(preview == readFile(expected)) << name;
    }
}

}  // namespace
