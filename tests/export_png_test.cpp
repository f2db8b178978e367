// PNG frames: every frame as a numbered file, or one chosen frame; each the
// picture the monitor showed for that tick. A folder of frames gets a whole
// sequence of one run, or keeps what it had.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontends/common/png_writer.h"
#include "frontends/render/png_sequence.h"
#include "tests/export_support.h"
#include "tests/file_contents.h"
#include "tests/program_runner.h"

namespace {

using testing_support::readFileBytes;

using namespace export_testing;
using testing_support::rendererPath;
using testing_support::runProgram;
using testing_support::TemporaryDirectory;

// Runs the renderer as a separate program and checks the PNG files it leaves behind. The expected
// pictures come from a trace, written by the same run or by another run over the same input, and
// are compared with the decoded files pixel by pixel. The folder tests compare whole listings
// instead, so a stray file fails them as surely as a missing one. Listings are sorted here because
// a directory iterator gives names in no fixed order, and expected lists must therefore be sorted
// too.
std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PngExport, EveryFrameIsANumberedIndexedFileOfItsPicture) {
    TemporaryDirectory dir;
    writeShowPictures(dir.path());
    std::filesystem::create_directory(dir.file("frames"));
    // One run writes both the files and the trace, so entry k of the trace belongs to file k. The
    // key entry cuts the show short: 40:27 gives 55 frames here, and 10:27 gives 25 in the folder
    // tests.
    const auto result =
        runProgram(rendererPath(), {"--data", dir.path(), "--png", dir.file("frames"), "--trace",
                                    dir.file("trace.bin"), "--key", "40:27", "--scale", "3"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;

    const TracePictures expected(dir.file("trace.bin"));
    ASSERT_EQ(expected.size(), 55);
    std::vector<std::string> wanted;
    // Pads to four digits for numbers below 100 only: 7 gives frame-0007.png and 42 gives
    // frame-0042.png.
    for (int k = 0; k < 55; ++k)
        wanted.push_back("frame-" + std::string(k < 10 ? "000" : "00") + std::to_string(k) +
                         ".png");
    // Fatal on a mismatch, since the loop below opens each of these files by name.
    ASSERT_EQ(namesIn(dir.file("frames")), wanted);
    for (long k = 0; k < expected.size(); ++k) {
        const DecodedPng png = decodePng(dir.file("frames/" + wanted[static_cast<size_t>(k)]));
        EXPECT_TRUE(png.indexed) << "frame " << k;
        // Scale 3 turns 320 by 200 into 960 by 600.
        ASSERT_EQ(png.width, 960);
        ASSERT_EQ(png.height, 600);
        EXPECT_TRUE(png.rgb == enlarge(expected.picture(k), 3, 600)) << "frame " << k;
    }
}

// A clip's frames keep the show's numbers, and each is the picture that
// --frame N --png writes for it.
TEST(PngExport, AClipKeepsTheShowsFrameNumbers) {
    TemporaryDirectory dir;
    writeShowPictures(dir.path());
    std::filesystem::create_directory(dir.file("frames"));
    // The range crosses from three digits to four, so it shows both the padding and that numbering
    // does not restart at 0.
    const auto clip = runProgram(rendererPath(), {"--data", dir.path(), "--png", dir.file("frames"),
                                                  "--from", "998", "--to", "1001"});
    ASSERT_EQ(clip.exitStatus, 0) << clip.standardError;
    ASSERT_EQ(namesIn(dir.file("frames")),
              (std::vector<std::string>{"frame-0998.png", "frame-0999.png", "frame-1000.png",
                                        "frame-1001.png"}));
    // Adds at most one zero, so it holds for frames 100 to 9999.
    const auto nameOf = [](int frame) {
        return std::string(frame < 1000 ? "frame-0" : "frame-") + std::to_string(frame) + ".png";
    };
    // Only the two ends of the clip are rendered again on their own, where an offset of one frame
    // would show.
    for (const int frame : {998, 1001}) {
        const std::string single = dir.file("single-" + std::to_string(frame) + ".png");
        const auto result = runProgram(rendererPath(), {"--data", dir.path(), "--frame",
                                                        std::to_string(frame), "--png", single});
        ASSERT_EQ(result.exitStatus, 0) << result.standardError;
        EXPECT_TRUE(decodePng(single).rgb == decodePng(dir.file("frames/" + nameOf(frame))).rgb)
            << "frame " << frame;
    }
}

// The whole show at its own size: every tick's file is that tick's picture,
// through the dimming, the blends and the fades.
TEST(PngExport, TheWholeShowTickByTick) {
    TemporaryDirectory dir;
    const std::string pictures = std::string(KELVINOS_SOURCE_DIR) + "/data";
    // Without the show's own pictures in the source tree the test is skipped, not failed; this one
    // file stands for the set.
    if (!std::filesystem::exists(pictures + "/SCEN2.PCX"))
        GTEST_SKIP() << "no pictures in " << pictures;
    std::filesystem::create_directory(dir.file("frames"));
    const auto result = runProgram(rendererPath(), {"--data", pictures, "--png", dir.file("frames"),
                                                    "--trace", dir.file("trace.bin")});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;

    const TracePictures expected(dir.file("trace.bin"));
    // No key is given, so the run must reach the full length of the show.
    ASSERT_EQ(expected.size(), kelvinos::SHOW_FRAMES);
    long mismatches = 0;
    for (long k = 0; k < expected.size(); ++k) {
        const DecodedPng png = decodePng(dir.file("frames/" + render::pngFrameName(k)));
        // The count rises only for a bad frame, because && stops at the first false part. With ten
        // bad frames, three are named and the final check reports 10.
        if ((!png.indexed || png.rgb != expected.picture(k)) && mismatches++ < 3)
            ADD_FAILURE() << "frame " << k << " is not the monitor's picture";
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(PngExport, OneFrameAloneWithTheAspectCorrection) {
    TemporaryDirectory dir;
    writeShowPictures(dir.path());
    ASSERT_EQ(runProgram(rendererPath(), {"--data", dir.path(), "--trace", dir.file("trace.bin")})
                  .exitStatus,
              0);
    // With --frame, --png names a single file and not a folder.
    const auto result = runProgram(rendererPath(), {"--data", dir.path(), "--frame", "1000",
                                                    "--png", dir.file("one.png"), "--aspect"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;

    // The trace holds 200 rows; the aspect correction keeps the width of 320 and stretches the
    // height to 240.
    const Rgb picture = enlarge(TracePictures(dir.file("trace.bin")).picture(1000), 1, 240);
    // Compares the file byte for byte, so a change in how the encoder is called fails here even if
    // the pixels stay the same.
    EXPECT_EQ(readFileBytes(dir.file("one.png")), frontend::encodePng(picture.data(), 320, 240));
    const DecodedPng png = decodePng(dir.file("one.png"));
    EXPECT_FALSE(png.indexed);
    EXPECT_TRUE(png.rgb == picture);
}

TEST(PngExport, AMissingFolderNamedWithATrailingSlashIsMade) {
    TemporaryDirectory pictures;
    writeShowPictures(pictures.path());
    // A directory apart from the input pictures, so that its listing shows only what the run made.
    TemporaryDirectory out;
    // The folder does not exist yet; the trailing slash is part of the argument under test.
    const auto result = runProgram(rendererPath(), {"--data", pictures.path(), "--key", "10:27",
                                                    "--png", out.file("frames/")});
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(namesIn(out.path()), std::vector<std::string>{"frames"});
    EXPECT_EQ(namesIn(out.file("frames")).size(), 25u);
}

// What the folder holds before, by name, and what it must hold after: the
// old frames of a longer run, and a file of the user's own that stays.
struct FolderCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    std::vector<std::string> options;  // with --png OUT/frames
    // If false, before must be empty, as the test cannot write old files into a folder that is not
    // there.
    bool folderExists;
    std::vector<std::string> before;
    int status;
    // A piece of text that standard error must contain; whatever surrounds it is not checked.
    const char* message;
    long framesAfter;  // new frames; -1: the old ones untouched
};

// Holds no state of its own: each case arrives through GetParam and the test makes fresh
// directories for it.
class PngFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(PngFolder, HoldsOneWholeSequenceOrWhatItHad) {
    const FolderCase& c = GetParam();
    TemporaryDirectory pictures;
    writeShowPictures(pictures.path());
    TemporaryDirectory out;
    const std::string frames = out.file("frames");
    if (c.folderExists)
        std::filesystem::create_directory(frames);
    // Every old file holds exactly three bytes, the mark by which the last loop tells old files
    // from new ones.
    for (const std::string& name : c.before)
        std::ofstream(frames + "/" + name) << "old";
    std::vector<std::string> arguments = {"--data", pictures.path(), "--key",
                                          "10:27",  "--png",         frames};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const auto result = runProgram(rendererPath(), arguments);
    EXPECT_EQ(result.exitStatus, c.status) << result.standardError;
    EXPECT_NE(result.standardError.find(c.message), std::string::npos) << result.standardError;
    // Checked for refused runs as well as successful ones: the parent may hold nothing but the
    // frames folder.
    EXPECT_EQ(namesIn(out.path()), std::vector<std::string>{"frames"})
        << "a temporary folder is left beside it";

    std::vector<std::string> wanted;
    if (c.framesAfter < 0) {
        wanted = c.before;
    } else {
        for (const std::string& name : c.before) {
            // Searching from position 0 makes this a test of the prefix: frame-2414.png is dropped
            // from the list, while frame.txt and notes.txt stay.
            if (name.rfind("frame-", 0) != 0)
                wanted.push_back(name);
        }
        for (long k = 0; k < c.framesAfter; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%04ld.png", k);
            wanted.push_back(name);
        }
    }
    // Kept names were added before the new ones, so the list needs sorting to match namesIn.
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(namesIn(frames), wanted);
    for (const std::string& name : wanted) {
        const bool isNew = c.framesAfter >= 0 && name.rfind("frame-", 0) == 0;
        // Names alone cannot show that frame-0000.png was replaced, since it exists before and
        // after an overwrite. Its size can: 3 bytes means the old file, any other size a new one.
        // After a refusal isNew is false throughout, so every file must still have 3 bytes.
        EXPECT_EQ(readFileBytes(frames + "/" + name).size() == 3, !isNew) << name;
    }
}

// The old frame-2414.png lies far beyond the 25 new frames, so writing over equal names would
// leave it behind; the overwrite case passes only if old frames are removed. The refusal case has
// the same files without the option and expects all of them back.
INSTANTIATE_TEST_SUITE_P(
    Cases, PngFolder,
    ::testing::Values(FolderCase{"AMissingFolderIsMade", {}, false, {}, 0, "", 25},
                      FolderCase{"AnEmptyFolderIsFilled", {}, true, {}, 0, "", 25},
                      FolderCase{"OtherFilesStay", {}, true, {"notes.txt", "frame.txt"}, 0, "", 25},
                      FolderCase{"AFolderWithFramesIsRefused",
                                 {},
                                 true,
                                 {"frame-0000.png", "frame-2414.png", "notes.txt"},
                                 2,
                                 "holds frames already (frame-*.png); give --overwrite",
                                 -1},
                      FolderCase{"OverwriteRemovesEveryOldFrame",
                                 {"--overwrite"},
                                 true,
                                 {"frame-0000.png", "frame-2414.png", "notes.txt"},
                                 0,
                                 "",
                                 25}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
