// libpng is loaded only by the exports that write PNG: a missing library
// fails those exports before the show, with its name in the message, and
// leaves every other output as it was.
#include "frontends/common/png_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/export_support.h"
#include "tests/program_runner.h"

namespace {

using testing_support::rendererPath;
using testing_support::runProgram;
using testing_support::TemporaryDirectory;

TEST(PngLibrary, ALibraryThatIsNotThereIsNamedInTheError) {
    std::string error;
    EXPECT_FALSE(frontend::loadPngLibrary("libkelvinos-no-such-png.so.16", error));
    EXPECT_NE(error.find("libkelvinos-no-such-png.so.16"), std::string::npos) << error;
    // A library without libpng's functions is no libpng either.
    error.clear();
    EXPECT_FALSE(frontend::loadPngLibrary("libm.so.6", error));
    EXPECT_NE(error.find("png_create_write_struct"), std::string::npos) << error;
}

#ifdef KELVINOS_FAIL_DLOPEN_SHIM
const std::map<std::string, std::string> WITHOUT_LIBPNG = {
    {"LD_PRELOAD", KELVINOS_FAIL_DLOPEN_SHIM}, {"KELVINOS_FAIL_DLOPEN", "libpng"}};

TEST(PngLibrary, WithoutItThePngExportsFailBeforeTheShowAndLeaveNothing) {
    TemporaryDirectory pictures;
    export_testing::writeShowPictures(pictures.path());
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--png", "OUT/frames"},
          std::vector<std::string>{"--frame", "3", "--png", "OUT/three.png"},
          std::vector<std::string>{"--gif", "OUT/show.gif", "--png", "OUT/frames"}}) {
        TemporaryDirectory out;
        std::vector<std::string> arguments = {"--data", pictures.path(), "--quiet"};
        for (std::string option : options) {
            if (option.rfind("OUT", 0) == 0)
                option = out.path() + option.substr(3);
            arguments.push_back(option);
        }
        const auto result = runProgram(rendererPath(), arguments, WITHOUT_LIBPNG);
        EXPECT_EQ(result.exitStatus, 2) << options.back();
        EXPECT_NE(result.standardError.find("libpng16.so.16"), std::string::npos)
            << result.standardError;
        // Failed as an output that cannot be opened does, before the show.
        EXPECT_EQ(result.standardOutput, "") << options.back();
        EXPECT_TRUE(std::filesystem::is_empty(out.path())) << options.back();
    }
}

TEST(PngLibrary, WithoutItEveryOtherExportIsWritten) {
    TemporaryDirectory pictures;
    export_testing::writeShowPictures(pictures.path());
    TemporaryDirectory out;
    const auto result =
        runProgram(rendererPath(),
                   {"--data", pictures.path(), "--quiet", "--to", "20", "--gif",
                    out.path() + "/clip.gif", "--trace", out.path() + "/clip.trace"},
                   WITHOUT_LIBPNG);
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_TRUE(std::filesystem::exists(out.path() + "/clip.gif"));
    EXPECT_TRUE(std::filesystem::exists(out.path() + "/clip.trace"));
}
#endif

}  // namespace
