// Mistakes a user can make while exporting: each gets a clear message and a
// non-zero status, and no file, whole or half-written, under any name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontends/render/gif_writer.h"
#include "frontends/render/webp_writer.h"
#include "tests/export_support.h"
#include "tests/program_runner.h"

namespace {

using namespace export_testing;
using testing_support::rendererPath;
using testing_support::runProgram;
using testing_support::TemporaryDirectory;

// Runs the renderer with mistaken options or in a hostile setting, such as a missing picture, no
// ffmpeg or no room to write, and checks the exit status, the message and what is left on disk.
// Pictures and outputs live in separate temporary folders, so a clean failure is simply an output
// folder that is still empty. Two writers are also driven directly, for a full device and for a
// stop asked while finishing. The last test works the other way round: it starts with files in the
// output folder and expects exactly those afterwards.
bool isEmpty(const std::string& dir) {
    return std::filesystem::is_empty(dir);
}

struct ErrorCase {
    const char* name;
    std::vector<std::string> options;  // OUT stands for the output directory
    int status;
    // Looked for anywhere in standard error, so it may be just the telling part of a longer
    // message.
    const char* message;
};

class ExportError : public ::testing::TestWithParam<ErrorCase> {};

// Each case runs the real program with a complete set of pictures, so the options are the only
// thing that can be wrong.
TEST_P(ExportError, SaysWhatIsWrongAndWritesNothing) {
    const ErrorCase& c = GetParam();
    TemporaryDirectory pictures;
    writeShowPictures(pictures.path());
    TemporaryDirectory out;
    std::vector<std::string> arguments = {"--data", pictures.path()};
    // Taken by value, because the placeholder is replaced in the copy while the shared case stays
    // as it is.
    for (std::string option : c.options) {
        // Only a leading OUT is replaced, so OUT/none/a.gif turns into the folder's path followed
        // by /none/a.gif. The folder none is never made, which is what the missing directory cases
        // need.
        if (option.rfind("OUT", 0) == 0)
            option = out.path() + option.substr(3);
        arguments.push_back(option);
    }
    const auto result = runProgram(rendererPath(), arguments);
    EXPECT_EQ(result.exitStatus, c.status);
    EXPECT_NE(result.standardError.find(c.message), std::string::npos) << result.standardError;
    // Looks at the whole folder and not at the name asked for, so a leftover under a temporary
    // name fails the test too.
    EXPECT_TRUE(isEmpty(out.path()));
}

// Limits are tried at the first value outside them. The show has 2415 frames numbered from 0, so
// 2415 is already past the end, and 2:13 is 133 s against a show of 132.6 s. Esc at frame 10 ends
// the show after 25 frames, so frame 25 is the first missing one there. A scale of 17 and a loop
// count of 65536 are refused as out of range.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportError,
    ::testing::Values(
        ErrorCase{"UnknownOption",
                  {"--gif", "OUT/a.gif", "--giff"},
                  2,
                  "unknown option --giff (did you mean --gif?)\nTry 'kelvinos2-render --help'"},
        ErrorCase{
            "GifInAMissingDirectory", {"--gif", "OUT/none/a.gif"}, 2, "No such file or directory"},
        ErrorCase{"WebpInAMissingDirectory",
                  {"--webp", "OUT/none/a.webp"},
                  2,
                  "No such file or directory"},
        ErrorCase{"WebpOverTheGif", {"--gif", "OUT/a", "--webp", "OUT/a"}, 2, "--webp"},
        ErrorCase{"PngDirectoryInAMissingFolder",
                  {"--png", "OUT/none/frames"},
                  2,
                  "No such file or directory"},
        ErrorCase{"EmptyGifName", {"--gif", ""}, 2, "--gif needs FILE, not an empty one"},
        ErrorCase{"EmptyTraceName", {"--trace", ""}, 2, "--trace needs FILE, not an empty one"},
        ErrorCase{
            "EmptyRomFontName", {"--rom-font", ""}, 2, "--rom-font needs FILE, not an empty one"},
        ErrorCase{"OverwriteWithoutPngDirectory",
                  {"--gif", "OUT/a.gif", "--overwrite"},
                  2,
                  "--overwrite goes with --png DIR"},
        ErrorCase{"GifIntoADirectory", {"--gif", "OUT"}, 2, "Is a directory"},
        ErrorCase{"VideoInAMissingDirectory",
                  {"--video", "OUT/none/a.mp4"},
                  2,
                  "No such file or directory"},
        ErrorCase{"FramePastTheEnd",
                  {"--frame", "2415", "--png", "OUT/a.png"},
                  2,
                  "--frame 2415 is past the end (the show has 2415 frames, 0 to 2414)"},
        ErrorCase{"FramePastAnEarlyEnd",
                  {"--key", "10:27", "--frame", "25", "--png", "OUT/a.png", "--gif", "OUT/a.gif"},
                  2,
                  "frame 25 is past the end (the show has 25 frames)"},
        ErrorCase{"ClipPastTheEnd",
                  {"--from", "2400", "--to", "2415", "--gif", "OUT/a.gif"},
                  2,
                  "--to 2415 is past the end (the show has 2415 frames, 0 to 2414)"},
        ErrorCase{"ClipEndingBeforeItStarts",
                  {"--from", "20", "--to", "10", "--gif", "OUT/a.gif"},
                  2,
                  "--to 10 comes before --from 20"},
        ErrorCase{"ClipOfASingleFrame",
                  {"--from", "20", "--frame", "25", "--png", "OUT/a.png"},
                  2,
                  "--from is for a clip"},
        ErrorCase{"StartOfNothing",
                  {"--start", "1:00", "--trace", "OUT/t"},
                  2,
                  "--start makes a clip of"},
        ErrorCase{"ClipOfNothing",
                  {"--to", "20", "--trace", "OUT/t"},
                  2,
                  "--to makes a clip of --gif, --webp, --png DIR, --video or --subtitle-file"},
        ErrorCase{"FrameWithoutPng",
                  {"--frame", "3", "--gif", "OUT/a.gif"},
                  2,
                  "--frame needs --png FILE"},
        ErrorCase{"ScaleOutOfRange", {"--scale", "17", "--gif", "OUT/a.gif"}, 2, "--scale wants"},
        ErrorCase{"NothingToWrite",
                  {"--key", "5:27", "--scale", "2"},
                  2,
                  "nothing to write: give --gif FILE, --webp FILE, --png DIR, --video FILE, "
                  "--subtitle-file FILE or --trace FILE\nTry 'kelvinos2-render --help'"},
        ErrorCase{"KeyPastTheEnd",
                  {"--key", "2415:27", "--gif", "OUT/a.gif"},
                  2,
                  "frame 2415 is past the end (the show has 2415 frames, 0 to 2414)"},
        ErrorCase{"LosslessWithoutVideo",
                  {"--gif", "OUT/a.gif", "--lossless"},
                  2,
                  "--lossless goes with --video FILE"},
        ErrorCase{"AspectAndNoAspect",
                  {"--aspect", "--gif", "OUT/a.gif", "--no-aspect"},
                  2,
                  "--aspect and --no-aspect contradict each other"},
        // The file's name and the output's format agree.
        ErrorCase{"PngFileWithoutFrame",
                  {"--png", "OUT/shot.png"},
                  2,
                  "--png writes a folder of frames; for one picture add --frame N"},
        ErrorCase{"VideoAsAvi",
                  {"--video", "OUT/show.avi"},
                  2,
                  "--video writes MP4, or Matroska for .mkv: give it a name ending in .mp4, .m4v "
                  "or .mkv, not show.avi"},
        ErrorCase{"WebpNamedGif",
                  {"--webp", "OUT/x.gif"},
                  2,
                  "--webp writes a WebP: give it a name ending in .webp, not x.gif"},
        ErrorCase{"GifNamedInCapitalsAsWebp", {"--gif", "OUT/X.WEBP"}, 2, "--gif writes a GIF"},
        ErrorCase{
            "SinglePngNamedGif", {"--frame", "3", "--png", "OUT/x.gif"}, 2, "--png writes a PNG"},
        // Each output once.
        ErrorCase{"GifTwice",
                  {"--gif", "OUT/a.gif", "--gif=OUT/b.gif"},
                  2,
                  "--gif is given twice; give it once"},
        ErrorCase{"SubtitlesTwice",
                  {"--subtitles", "OUT/a.vtt", "--subtitles", "OUT/b.vtt"},
                  2,
                  "a second subtitle file"},
        ErrorCase{"SubtitlesTwiceInTwoSpellings",
                  {"--subtitles", "OUT/a.vtt", "--subtitle-file", "OUT/b.srt"},
                  2,
                  "a second subtitle file"},
        // The subtitles' language goes with a subtitle file.
        ErrorCase{"SubtitleLanguageAlone",
                  {"--subtitle-language", "en", "--gif", "OUT/a.gif"},
                  2,
                  "--subtitle-language is the language of --subtitle-file FILE"},
        ErrorCase{"SubtitlesLanguageAlone",
                  {"--subtitles", "en", "--gif", "OUT/a.gif"},
                  2,
                  "--subtitles is the language of --subtitle-file FILE"},
        ErrorCase{
            "SubtitleLanguageTwice",
            {"--subtitles", "en", "--subtitle-language", "pt", "--subtitle-file", "OUT/a.vtt"},
            2,
            "the subtitles' language is given twice"},
        // Numbers: digits alone, and frames the show has, before the show.
        ErrorCase{"SubtitlesPastTheEnd",
                  {"--from", "3000", "--subtitles", "OUT/x.vtt"},
                  2,
                  "--from 3000 is past the end"},
        ErrorCase{"StartFrameWithASpace",
                  {"--start-frame", " 5", "--gif", "OUT/a.gif"},
                  2,
                  "--start-frame wants a frame number from 0, not \" 5\""},
        ErrorCase{"FromWithAPlus", {"--from", "+5", "--gif", "OUT/a.gif"}, 2, "--from wants"},
        ErrorCase{"FromMinusZero", {"--from", "-0", "--gif", "OUT/a.gif"}, 2, "--from wants"},
        ErrorCase{"KeyWithASign", {"--key", "+5:27", "--gif", "OUT/a.gif"}, 2, "--key wants"},
        ErrorCase{"ScaleWithASpace", {"--scale", " 2", "--gif", "OUT/a.gif"}, 2, "--scale wants"},
        ErrorCase{"StartPastTheEnd",
                  {"--start", "2:13", "--gif", "OUT/a.gif"},
                  2,
                  "--start 2:13 is past the end"},
        ErrorCase{"FromAndStartFrame",
                  {"--from", "5", "--start-frame", "6", "--gif", "OUT/a.gif"},
                  2,
                  "--from and --start-frame both say where to start"},
        ErrorCase{"LoopWithoutAnAnimation",
                  {"--loop", "2", "--png", "OUT/frames"},
                  2,
                  "--loop goes with --gif FILE or --webp FILE"},
        ErrorCase{"LoopPastItsRange",
                  {"--loop", "65536", "--gif", "OUT/a.gif"},
                  2,
                  "--loop wants a count from 0 (for ever) to 65535"}),
    [](const auto& info) { return std::string(info.param.name); });

// Here the options are right and the show itself fails, so the status is 1 and not the 2 of a
// mistaken command line.
TEST(ExportError, AShowThatCannotStartLeavesNoFiles) {
    TemporaryDirectory pictures;
    writeShowPictures(pictures.path());
    // Removed from a complete set, so this picture is the only thing missing.
    std::filesystem::remove(pictures.file("SCEN2.PCX"));
    TemporaryDirectory out;
    // Asks for three kinds of output at once, since each has its own file to give up when the show
    // does not start.
    const auto result = runProgram(
        rendererPath(), {"--data", pictures.path(), "--gif", out.file("a.gif"), "--video",
                         out.file("a.mp4"), "--frame", "0", "--png", out.file("a.png")});
    EXPECT_EQ(result.exitStatus, 1);
    // Searched in standard output, where the show writes its text, and not in standard error like
    // the renderer's own messages.
    EXPECT_NE(result.standardOutput.find("SCEN2.PCX"), std::string::npos);
    EXPECT_TRUE(isEmpty(out.path()));
}

TEST(ExportError, AVideoWithoutFfmpegNamesThePackage) {
    TemporaryDirectory pictures;
    writeShowPictures(pictures.path());
    TemporaryDirectory out;
    // The search path holds only the empty output folder, so no ffmpeg can be found in it. The
    // shell is started by its full path, and exec puts the renderer in its place, so the status
    // seen is the renderer's own.
    const auto result =
        runProgram("/bin/sh", {"-c", "PATH=" + out.path() + " exec " + rendererPath() + " --data " +
                                         pictures.path() + " --video " + out.file("a.mp4")});
    EXPECT_EQ(result.exitStatus, 2);
    // The message must tell the user how to get the program, not only that it could not be run.
    EXPECT_NE(result.standardError.find("apt-get install ffmpeg"), std::string::npos)
        << result.standardError;
    EXPECT_TRUE(isEmpty(out.path()));
}

TEST(ExportError, AFileThatCannotGrowLeavesNothingBehind) {
    // A file size limit stands in for a full disk: writes past it fail.
    TemporaryDirectory pictures;
    writeShowPictures(pictures.path());
    TemporaryDirectory out;
    // Going past the limit raises SIGXFSZ, which by default kills the process. Ignoring it, which
    // survives exec, makes the write fail with an error instead, and the renderer lives on to
    // report it and clean up.
    const std::string command = "trap '' XFSZ; ulimit -f 64; exec " + rendererPath() + " --data " +
                                pictures.path() + " --gif " + out.file("a.gif");
    const auto result = runProgram("/bin/sh", {"-c", command});
    EXPECT_EQ(result.exitStatus, 2);
    // The system's text for the failed write, after the name the user gave.
    EXPECT_NE(result.standardError.find("a.gif: File too large"), std::string::npos)
        << result.standardError;
    EXPECT_TRUE(isEmpty(out.path()));
}

TEST(ExportError, PngFramesStopAtTheFirstThatCannotBeWritten) {
    TemporaryDirectory pictures;
    writeShowPictures(pictures.path());
    TemporaryDirectory out;
    // The limit counts for each file and not for the folder, so it has to be smaller than a single
    // frame's PNG. Two blocks are little enough for that.
    const std::string command = "trap '' XFSZ; ulimit -f 2; exec " + rendererPath() + " --data " +
                                pictures.path() + " --png " + out.path();
    const auto result = runProgram("/bin/sh", {"-c", command});
    EXPECT_EQ(result.exitStatus, 2);
    // Named in the folder asked for, not in the temporary one that is gone.
    EXPECT_EQ(result.standardError.rfind("kelvinos2-render: " + out.path() + "/frame-", 0), 0u)
        << result.standardError;
    EXPECT_NE(result.standardError.find(".png: File too large"), std::string::npos)
        << result.standardError;
    // None of the frames before it either, nor the temporary folder beside it.
    EXPECT_TRUE(isEmpty(out.path()));
    const std::filesystem::path folder(out.path());
    // The temporary folder is a sibling whose name starts with a dot, the output folder's name and
    // .part-. Including that name keeps leftovers of other runs in the shared parent folder from
    // failing this test.
    const std::string temporary = "." + folder.filename().string() + ".part-";
    for (const auto& entry : std::filesystem::directory_iterator(folder.parent_path()))
        EXPECT_NE(entry.path().filename().string().rfind(temporary, 0), 0u) << entry.path();
}

// Three frames of noise, which no image can leave out.
void addNoise(render::GifWriter& writer) {
    render::Frame frame;
    // Gives the indexes 0 to 255 a different colour each, so different pixel values also look
    // different.
    for (size_t i = 0; i < frame.colours.size(); ++i)
        frame.colours[i] = static_cast<uint8_t>(i);
    // A fixed seed gives the same noise on every run. It is set outside the loop over the frames,
    // so each frame carries on where the last one stopped instead of repeating it.
    uint32_t noise = 1;
    for (int k = 0; k < 3; ++k) {
        frame.number = k;
        for (uint8_t& pixel : frame.pixels) {
            // A linear congruential generator, whose unsigned arithmetic wraps at 32 bits. Its low
            // bits repeat after short periods, so the pixel takes the top byte: the first value is
            // 1103527590, which gives 65.
            noise = noise * 1103515245u + 12345u;
            pixel = static_cast<uint8_t>(noise >> 24);
        }
        writer.add(frame);
    }
}

TEST(ExportError, TheGifWriterReportsAFullDevice) {
    // On Linux this device opens like any file and fails each write with "no space". Where it does
    // not exist the test is skipped.
    FILE* full = std::fopen("/dev/full", "wb");
    if (!full)
        GTEST_SKIP() << "no /dev/full here";
    render::GifWriter writer(full, {});
    addNoise(writer);
    // What add() met is not checked in addNoise, so finish() has to report a failure from any
    // point of the writing, including one that shows only when buffered bytes are flushed.
    EXPECT_FALSE(writer.finish());
    EXPECT_EQ(writer.error(), "No space left on device");
    // The file belongs to the caller: the writer uses it, and the test closes it after finish().
    std::fclose(full);
}

// A stop asked for while the file is being made gives it up, writing nothing.
TEST(ExportError, TheGifWriterGivesUpWhenAStopIsAsked) {
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    render::GifWriter writer(file, {});
    addNoise(writer);
    // Set after the frames are in, so finish() is the call that has to notice it.
    writer.setStopAsked([] { return true; });
    EXPECT_FALSE(writer.finish());
    EXPECT_EQ(writer.error(), "stopped");
    // The position counts bytes still in the buffer too, so 0 means that not even a header was
    // written, neither while adding frames nor in finish().
    EXPECT_EQ(std::ftell(file), 0L);
    std::fclose(file);
}

TEST(ExportError, TheWebpWriterGivesUpWhenAStopIsAsked) {
    render::WebpWriter writer({});
    render::Frame frame;
    for (int k = 0; k < 3; ++k) {
        frame.number = k;
        // A different value for each frame, so that there are three pictures to encode and not one
        // held for three ticks.
        frame.pixels.fill(static_cast<uint8_t>(k));
        writer.add(frame);
    }
    writer.setStopAsked([] { return true; });
    std::vector<uint8_t> file;
    EXPECT_FALSE(writer.finish(3, file));
    EXPECT_EQ(writer.error(), "stopped");
    // This writer returns its result in memory, so giving up has to leave the caller's vector
    // empty; a partial file there could be saved by mistake.
    EXPECT_TRUE(file.empty());
}

// Outputs that would take the place of an input, of each other or of the
// show's own text are refused before the show starts; what was there stays.
TEST(ExportError, AnOutputInTheWayOfAnotherIsRefusedAndNothingIsReplaced) {
    const struct {
        const char* what;
        std::vector<std::string> options;  // PICTURES, OUT: the folders
        // May name the folders by the same placeholders as the options, and they are filled in the
        // same way before the search.
        const char* message;
    } cases[] = {
        {"the pictures' folder missing",
         {"--data", "OUT/none", "--trace", "OUT/keep"},
         "cannot use the picture directory"},
        {"a trace over a picture",
         {"--trace", "PICTURES/SCEN2.PCX"},
         "--trace PICTURES/SCEN2.PCX would replace the picture"},
        {"a GIF over a picture through a link",
         {"--gif", "OUT/link-to-garra"},
         "would replace the picture"},
        {"a GIF over the font it plays with",
         {"--font", "OUT/font.bin", "--gif", "OUT/font.bin"},
         "--gif OUT/font.bin would replace the font OUT/font.bin"},
        {"the trace and the GIF in one file",
         {"--trace", "OUT/keep", "--gif", "OUT/keep"},
         "OUT/keep is given to both --trace and --gif"},
        {"a PNG and the ROM font in one file, by two names",
         {"--rom-font", "OUT/keep", "--frame", "1", "--png", "OUT/link-to-keep"},
         "is given to both --rom-font and --png"},
        {"the trace to standard output",
         {"--trace", "/dev/stdout"},
         "--trace /dev/stdout is standard output, where the show writes its text"},
        {"a GIF to standard output",
         {"--gif", "/dev/stdout"},
         "--gif /dev/stdout is standard output"},
        {"a PNG to standard output through a link",
         {"--frame", "1", "--png", "OUT/link-to-stdout"},
         "--png OUT/link-to-stdout is standard output"},
        {"a video to standard output",
         {"--video", "/dev/fd/1"},
         "--video /dev/fd/1 is standard output"},
    };
    // Folders, files and links are made anew for each case, so a file replaced in one cannot hide
    // or cause a failure in the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryDirectory pictures;
        writeShowPictures(pictures.path());
        TemporaryDirectory out;
        // Known contents, read back after the run to show that the file was neither replaced nor
        // emptied.
        writeFile(out.file("keep"), {'k', 'e', 'e', 'p'});
        // The case that plays with this font also names it as the GIF, so it has to be there as an
        // input before the run.
        writeFile(out.file("font.bin"), std::vector<uint8_t>(1024, 0x55));
        // The links give a file a second name. Comparing paths as text would let these cases
        // through, so the renderer has to find out which file a name leads to.
        std::filesystem::create_symlink(pictures.file("GARRA.PCX"), out.file("link-to-garra"));
        std::filesystem::create_symlink(out.file("keep"), out.file("link-to-keep"));
        // Leads to standard output through one more step than the cases that name the device
        // directly.
        std::filesystem::create_symlink("/dev/stdout", out.file("link-to-stdout"));
        const auto before = std::filesystem::file_size(pictures.file("SCEN2.PCX"));
        // The pictures' folder unless the case names its own.
        std::vector<std::string> arguments;
        // One case names a picture folder that does not exist; adding the default as well would
        // give the option twice and test something else.
        if (std::find(c.options.begin(), c.options.end(), "--data") == c.options.end())
            arguments = {"--data", pictures.path()};
        // Takes its text by value and returns the changed copy, so the table of cases keeps its
        // placeholders.
        auto place = [&](std::string text) {
            for (const auto& [name, path] : {std::pair{std::string("PICTURES"), pictures.path()},
                                             std::pair{std::string("OUT"), out.path()}}) {
                // Replaces the name wherever it stands, not only in front, because the messages
                // carry paths in the middle: "OUT/keep is given to both" as well as "--gif
                // OUT/font.bin would replace".
                for (size_t at = text.find(name); at != std::string::npos; at = text.find(name))
                    text.replace(at, name.size(), path);
            }
            return text;
        };
        for (const std::string& option : c.options)
            arguments.push_back(place(option));
        // Standard output is a pipe here, as in `| head`.
        const auto result = runProgram(rendererPath(), arguments);
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_NE(result.standardError.find(place(c.message)), std::string::npos)
            << result.standardError;
        // The show writes its text here, so an empty output proves that the refusal came before it
        // started and not after a whole run.
        EXPECT_EQ(result.standardOutput, "") << "the show started";
        std::ifstream kept(out.file("keep"));
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
        // The size is enough to notice a picture replaced by a trace or emptied on opening.
        EXPECT_EQ(std::filesystem::file_size(pictures.file("SCEN2.PCX")), before);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(out.path()))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted before they are
        // compared with the sorted list.
        std::sort(names.begin(), names.end());
        // Exactly the five names made above: a missing one means that a file or link was removed,
        // an extra one that an output or a temporary file stayed behind.
        EXPECT_EQ(names, (std::vector<std::string>{"font.bin", "keep", "link-to-garra",
                                                   "link-to-keep", "link-to-stdout"}));
    }
}

}  // namespace
