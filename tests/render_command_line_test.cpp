// The renderer's command line as a user meets it: a mistake is two lines, the
// older spellings write what the new ones write, and the player's names for
// a start mean what --from means.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/export_support.h"
#include "tests/file_contents.h"
#include "tests/program_runner.h"

namespace {

using export_testing::writeShowPictures;
using testing_support::readFile;
using testing_support::rendererPath;
using testing_support::runProgram;
using testing_support::TemporaryDirectory;

// Runs the renderer as a program and judges it by its exit status, its two output streams and the
// files it writes. Faulty command lines must end with status 2 and an empty standard output. For
// two spellings of one request, real paths take the place of OUT, both command lines run, and the
// contents of the two files are compared. The helper extensionOf supplies the ending under which
// those files are found again.
TEST(RenderCommandLine, AMistakeIsTwoLinesOnStandardError) {
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--gf", "x"}, {"--png", "shot.png"}, {}}) {
        const auto result = runProgram(rendererPath(), arguments);
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_EQ(result.standardOutput, "");
        EXPECT_EQ(std::count(result.standardError.begin(), result.standardError.end(), '\n'), 2)
            << result.standardError;
        EXPECT_NE(result.standardError.find("Try 'kelvinos2-render --help' for the options.\n"),
                  std::string::npos);
    }
}

// ".gif" of the argument "OUT.gif".
std::string extensionOf(const std::vector<std::string>& arguments) {
    // The search looks inside an argument as well as at its start, so "--gif=OUT.gif" and a bare
    // "OUT.gif" both give ".gif". The 3 is the length of OUT.
    for (const std::string& argument : arguments) {
        if (argument.find("OUT") != std::string::npos)
            return argument.substr(argument.find("OUT") + 3);
    }
    return "";
}

// Pairs of command lines that must write the same file.
TEST(RenderCommandLine, OtherSpellingsWriteTheSameFile) {
    TemporaryDirectory dir;
    writeShowPictures(dir.path());
    struct Pair {
        const char* what;
        std::vector<std::string> first;
        std::vector<std::string> second;
    };
    // In the last pair 2:11.85 is 131.85 seconds, which at about 18.2 frames a second comes to
    // frame 2400. Both sides of a pair need the same file ending, because only the first is asked
    // for it.
    const Pair pairs[] = {
        {"the older subtitle options",
         {"--subtitles", "OUT.vtt", "--subtitle-language", "en"},
         {"--subtitle-file=OUT.vtt", "--subtitles=en"}},
        {"--start-frame and --from",
         {"--start-frame", "2400", "--gif", "OUT.gif"},
         {"--from=2400", "--gif=OUT.gif"}},
        {"--start and --from",
         {"--start", "2:11.85", "--webp", "OUT.webp"},
         {"--from", "2400", "--webp", "OUT.webp"}},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.what);
        std::string written[2];
        for (int i = 0; i < 2; ++i) {
            std::vector<std::string> arguments = {"--data", dir.path(), "--quiet"};
            // The argument is a copy, so putting a path into it leaves the table as it was. For i
            // = 1, "--gif=OUT.gif" becomes "--gif=", the directory's path and "out1.gif".
            for (std::string argument : i == 0 ? pair.first : pair.second) {
                const size_t at = argument.find("OUT");
                if (at != std::string::npos)
                    argument.replace(at, 3, dir.file("out" + std::to_string(i)));
                arguments.push_back(argument);
            }
            const auto result = runProgram(rendererPath(), arguments);
            // A failed run stops the test here, before it tries to read a file that may not have
            // been written.
            ASSERT_EQ(result.exitStatus, 0) << result.standardError;
            EXPECT_EQ(result.standardOutput + result.standardError, "") << "--quiet";
            written[i] = readFile(dir.file("out" + std::to_string(i) + extensionOf(pair.first)));
        }
        // Two empty files would be equal, so the comparison below needs this check first.
        EXPECT_FALSE(written[0].empty());
        EXPECT_EQ(written[0], written[1]);
    }
}

TEST(RenderCommandLine, EnglishSubtitlesAreInEnglish) {
    TemporaryDirectory dir;
    const auto result =
        runProgram(rendererPath(), {"--subtitle-file", dir.file("en.vtt"), "--subtitles", "en"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    // With no --subtitles option the renderer uses its default language, which must give a
    // different file from "en".
    const auto portuguese = runProgram(rendererPath(), {"--subtitle-file", dir.file("pt.vtt")});
    ASSERT_EQ(portuguese.exitStatus, 0) << portuguese.standardError;
    EXPECT_NE(readFile(dir.file("en.vtt")), readFile(dir.file("pt.vtt")));
}

}  // namespace
