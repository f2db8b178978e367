// libpng and libwebp are loaded only by the exports that write them: a
// missing library fails those exports before the show, with its name in the
// message, and leaves every other output as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frontends/common/png_library.h"
#include "frontends/render/webp_library.h"
#include "tests/export_support.h"
#include "tests/program_runner.h"

namespace {

using testing_support::rendererPath;
using testing_support::runProgram;
using testing_support::TemporaryDirectory;

// A library that is not there, and one without the functions asked for
// (the maths library has none of them), are both named in the error.
template <typename Table>
void expectRefused(std::optional<Table> (*load)(const char*, std::string&), const char* missing,
                   const char* firstFunction) {
    // The loader is passed as a plain function pointer, so Table is deduced from its return type
    // and one helper covers both libraries.
    std::string error;
    EXPECT_FALSE(load(missing, error));
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    // Cleared so that the checks on the second attempt cannot pass on text left by the first.
    error.clear();
    // This library does open, so the refusal has to come from looking up the functions. The error
    // must then name both the function and the library it was sought in.
    EXPECT_FALSE(load("libm.so.6", error));
    EXPECT_NE(error.find(firstFunction), std::string::npos) << error;
    EXPECT_NE(error.find("libm.so.6"), std::string::npos) << error;
}

TEST(LoadedLibrary, ALibraryThatIsNotThereOrIsAnotherIsNamedInTheError) {
    expectRefused(frontend::loadPngLibrary, "libkelvinos-no-such-png.so.16",
                  "png_create_write_struct");
    expectRefused(render::loadWebpLibrary, "libkelvinos-no-such-webpmux.so.3",
                  "WebPConfigInitInternal");
}

TEST(LoadedLibrary, TheWebpLibraryIsLoadedByItsSoname) {
    // rfind with position 0 matches only at the start of the string. The version number after
    // "libwebpmux.so." is left open.
    EXPECT_EQ(std::string(render::webpLibraryName()).rfind("libwebpmux.so.", 0), 0u);
    std::string error;
    // This one needs the real library on the machine that runs the test.
    EXPECT_NE(render::webpLibrary(error), nullptr) << error;
}

#ifdef KELVINOS_FAIL_DLOPEN_SHIM
// The variables go to the child program only, so the shim is never loaded into the test itself.
std::map<std::string, std::string> without(const std::string& library) {
    return {{"LD_PRELOAD", KELVINOS_FAIL_DLOPEN_SHIM}, {"KELVINOS_FAIL_DLOPEN", library}};
}

// Builds one command line from a table row. A leading "OUT" stands for the run's own directory:
// with out = "/tmp/a", "OUT/show.gif" becomes "/tmp/a/show.gif". The rows can therefore be
// constants while each run writes somewhere new.
std::vector<std::string> rendererArguments(const std::string& pictures, const std::string& out,
                                           const std::vector<std::string>& options) {
    std::vector<std::string> arguments = {"--data", pictures, "--quiet"};
    // Taken by value because the prefix is replaced in place; the caller's table must stay as it
    // is for the next run.
    for (std::string option : options) {
        if (option.rfind("OUT", 0) == 0)
            option = out + option.substr(3);
        arguments.push_back(option);
    }
    return arguments;
}

// One library to take away. Each entry of failing is a whole command line with a run of its own,
// while written is a single command line that asks for several exports at once.
struct MissingLibrary {
    const char* refused;  // what the shim refuses to open
    const char* named;    // what the error names
    std::vector<std::vector<std::string>> failing;
    std::vector<std::string> written;  // every other export, written as ever
};

// Each row's last failing entry also asks for a GIF, which needs neither library. It shows that
// one refused export stops the others on the same command line too.
const MissingLibrary MISSING_LIBRARIES[] = {
    {"libpng",
     "libpng16.so.16",
     {{"--png", "OUT/frames"},
      {"--frame", "3", "--png", "OUT/three.png"},
      {"--gif", "OUT/show.gif", "--png", "OUT/frames"}},
     {"--to", "20", "--gif", "OUT/clip.gif", "--webp", "OUT/clip.webp", "--trace",
      "OUT/clip.trace"}},
    {"libwebp",
     "libwebpmux.so.",
     {{"--webp", "OUT/show.webp"},
      {"--from", "10", "--to", "30", "--loop", "1", "--webp", "OUT/clip.webp"},
      {"--gif", "OUT/show.gif", "--webp", "OUT/show.webp", "--png", "OUT/frames"}},
     {"--to", "20", "--gif", "OUT/clip.gif", "--png", "OUT/clip", "--trace", "OUT/clip.trace"}},
};

TEST(LoadedLibrary, WithoutItItsExportsFailBeforeTheShowAndLeaveNothing) {
    TemporaryDirectory pictures;
    export_testing::writeShowPictures(pictures.path());
    for (const MissingLibrary& library : MISSING_LIBRARIES) {
        for (const std::vector<std::string>& options : library.failing) {
            // A new directory for each command line, so that the emptiness check below speaks of
            // this run alone.
            TemporaryDirectory out;
            const auto result =
                runProgram(rendererPath(), rendererArguments(pictures.path(), out.path(), options),
                           without(library.refused));
            EXPECT_EQ(result.exitStatus, 2) << library.refused << " " << options.back();
            // The newline check below relies on this one: on empty text find gives npos and size()
            // - 1 wraps round to the same value, so it would pass.
            EXPECT_NE(result.standardError.find(library.named), std::string::npos)
                << result.standardError;
            // One line, as for an output that cannot be opened, and before the show.
            EXPECT_EQ(result.standardError.find('\n'), result.standardError.size() - 1)
                << result.standardError;
            EXPECT_EQ(result.standardOutput, "") << options.back();
            // Holds for the mixed command lines as well: no GIF may be left behind when the PNG or
            // WebP beside it is refused.
            EXPECT_TRUE(std::filesystem::is_empty(out.path())) << options.back();
        }
    }
}

TEST(LoadedLibrary, WithoutItEveryOtherExportIsWritten) {
    TemporaryDirectory pictures;
    export_testing::writeShowPictures(pictures.path());
    for (const MissingLibrary& library : MISSING_LIBRARIES) {
        TemporaryDirectory out;
        const auto result = runProgram(
            rendererPath(), rendererArguments(pictures.path(), out.path(), library.written),
            without(library.refused));
        EXPECT_EQ(result.exitStatus, 0) << library.refused << ": " << result.standardError;
        // The arguments that begin with "OUT" are the paths to look for, rewritten in the same way
        // as in rendererArguments. Only their existence is checked, not their contents.
        for (const std::string& option : library.written) {
            if (option.rfind("OUT", 0) == 0) {
                EXPECT_TRUE(std::filesystem::exists(out.path() + option.substr(3)))
                    << library.refused << " " << option;
            }
        }
    }
}
#endif

}  // namespace
