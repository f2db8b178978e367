// PNG frames: every frame as a numbered file, or one chosen frame; each the
// picture the monitor showed for that tick.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontends/common/png_writer.h"
#include "tests/export_support.h"
#include "tests/program_runner.h"

namespace {

using namespace export_testing;
using testing_support::rendererPath;
using testing_support::runProgram;
using testing_support::TemporaryDirectory;

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PngExport, EveryFrameIsANumberedFileOfItsPicture) {
    TemporaryDirectory dir;
    writeShowPictures(dir.path());
    std::filesystem::create_directory(dir.file("frames"));
    const auto result =
        runProgram(rendererPath(), {"--data", dir.path(), "--png", dir.file("frames"), "--trace",
                                    dir.file("trace.bin"), "--key", "40:27", "--scale", "3"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;

    const TracePictures expected(dir.file("trace.bin"));
    ASSERT_EQ(expected.size(), 55);
    std::vector<std::string> wanted;
    for (int k = 0; k < 55; ++k)
        wanted.push_back("frame-" + std::string(k < 10 ? "000" : "00") + std::to_string(k) +
                         ".png");
    ASSERT_EQ(namesIn(dir.file("frames")), wanted);
    for (long k : {0L, 20L, 54L}) {
        const Rgb picture = enlarge(expected.picture(k), 3, 600);
        EXPECT_EQ(readFile(dir.file("frames/" + wanted[static_cast<size_t>(k)])),
                  frontend::encodePng(picture.data(), 960, 600))
            << "frame " << k;
    }
}

TEST(PngExport, OneFrameAloneWithTheAspectCorrection) {
    TemporaryDirectory dir;
    writeShowPictures(dir.path());
    ASSERT_EQ(runProgram(rendererPath(), {"--data", dir.path(), "--trace", dir.file("trace.bin")})
                  .exitStatus,
              0);
    const auto result = runProgram(rendererPath(), {"--data", dir.path(), "--frame", "1000",
                                                    "--png", dir.file("one.png"), "--aspect"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;

    const Rgb picture = enlarge(TracePictures(dir.file("trace.bin")).picture(1000), 1, 240);
    EXPECT_EQ(readFile(dir.file("one.png")), frontend::encodePng(picture.data(), 320, 240));
}

}  // namespace
