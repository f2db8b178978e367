// Start-up failures as the user meets them: a picture missing, unreadable or
// damaged ends the renderer with the show's message under the opening banner
// and status 1, before the display leaves text mode (an empty trace). The
// pictures after the faulty one are never read, so the later ones here are
// faulty too and must not be the ones named.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>

#include "tests/picture_fixtures.h"
#include "tests/program_runner.h"

namespace {

using testing_support::Bytes;
using testing_support::encodePicture;
using testing_support::rendererPath;
using testing_support::runProgram;
using testing_support::ShowPictures;
using testing_support::TemporaryDirectory;
using testing_support::writeBytes;

// Both texts are compared whole with what the renderer prints, so spelling, full stop and line end
// have to match the show's own messages exactly.
constexpr const char* OPEN_FAILED = "Nao foi possivel abrir o arquivo %s.\n";
constexpr const char* DAMAGED = "Arquivo %s invalido.\n";

std::string message(const char* format, const std::string& name) {
    std::string text = format;
    text.replace(text.find("%s"), 2, name);
    return text;
}

// The good file of each picture, as the fixtures write it.
Bytes goodFile(const std::string& name) {
    const ShowPictures pictures;
    if (name == "KELV2.PCX")
        return encodePicture(pictures.walkerSheet, 10, 100);
    if (name == "GARRA.PCX")
        return encodePicture(pictures.bottleSheet, 32, 21);
    // Any name but the two sheets' gets the scenery, so a mistyped name in a case would not be
    // noticed here.
    return encodePicture(pictures.scenery, 320, 200);
}

// Runs the renderer on pictures spoiled by `prepare` and checks the failure.
void expectStartUpFailure(const std::string& what, const std::string& expectedMessage,
                          const std::function<void(const TemporaryDirectory&)>& prepare) {
    TemporaryDirectory data;
    // The directory starts with a complete good set, so what `prepare` changes is the sole reason
    // for the run to fail.
    testing_support::writeShowPictures(data.path());
    prepare(data);
    std::string trace;
    const auto result = testing_support::runRendererWithTrace({"--data", data.path()}, trace);
    EXPECT_EQ(result.exitStatus, 1) << what;
    // The banner is taken from the output itself and just its beginning is checked, which leaves
    // the rest of its wording free to change.
    const std::string banner = result.standardOutput.substr(0, result.standardOutput.find('\n'));
    EXPECT_EQ(banner.rfind("Kelvinos 2", 0), 0u) << what << ": " << result.standardOutput;
    // Equality, not a search: it also proves that one message is printed, for one picture, and
    // that no closing banner follows it.
    EXPECT_EQ(result.standardOutput, banner + "\n\n" + expectedMessage) << what;
    // The renderer's own line after the show's message: where it looked.
    EXPECT_EQ(result.standardError,
              "kelvinos2-render: the pictures were looked for in " + data.path() + "\n")
        << what;
    // A mode set would have left a record in the trace, so zero bytes mean that text mode was
    // never left.
    EXPECT_EQ(trace.size(), 0u) << what << ": the display was switched";
}

// Stores a 16-bit header field low byte first, as PCX does: 198 becomes 198, 0. The value has to
// lie within 0 to 65535.
void setWord(Bytes& file, size_t at, int value) {
    file[at] = static_cast<uint8_t>(value & 0xFF);
    file[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Renders one frame from two directories holding the same pictures under differently cased names
// and expects identical PNG bytes. On a file system that tells case apart, a plain open of
// KELV2.PCX would miss kelv2.pcx.
TEST(StartUpFailures, PicturesAreFoundWhateverTheCaseOfTheirNames) {
    TemporaryDirectory out;
    const auto frameFrom = [&](const std::string& dir, const std::string& png) {
        const auto result =
            runProgram(rendererPath(), {"--data", dir, "--frame", "960", "--png", out.file(png)});
        EXPECT_EQ(result.exitStatus, 0) << result.standardOutput << result.standardError;
        std::ifstream in(out.file(png), std::ios::binary);
        // A PNG that is missing reads as an empty string, not as an error.
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    TemporaryDirectory asShipped;
    testing_support::writeShowPictures(asShipped.path());
    // As copied from a DOS disk: lower case, mixed case.
    TemporaryDirectory asCopied;
    testing_support::writeShowPictures(asCopied.path());
    for (const auto& [from, to] :
         {std::pair{"KELV2.PCX", "kelv2.pcx"}, std::pair{"GARRA.PCX", "Garra.Pcx"},
          std::pair{"SCEN2.PCX", "scen2.PCX"}}) {
        std::filesystem::rename(asCopied.file(from), asCopied.file(to));
    }
    const std::string expected = frameFrom(asShipped.path(), "shipped.png");
    // Without this, two runs that both wrote nothing would compare equal and pass.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(frameFrom(asCopied.path(), "copied.png"), expected);
}

// Each case spoils one property of a good file. The window's bounds are inclusive, so a last row
// of 198 leaves 199 rows where 200 are wanted. The shortest file is 896 bytes, one less than the
// 128 of the header, the marker and the 768 of the palette.
TEST(StartUpFailures, EachKindOfDamageIsRefusedWithThePicturesName) {
    // Spread over the three pictures, so that each one's check is reached.
    const struct {
        const char* what;
        // Both the file that is spoiled and the name the message must give.
        const char* picture;
        // Edits the encoded bytes in place, before they are written to the disk.
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"shorter than a header, the marker and a palette", "KELV2.PCX",
         [](Bytes& f) { f.resize(128 + 769 - 1); }},
        {"an empty file", "SCEN2.PCX", [](Bytes& f) { f.clear(); }},
        {"maker byte not 10", "GARRA.PCX", [](Bytes& f) { f[0] = 0; }},
        {"encoding byte not 1", "SCEN2.PCX", [](Bytes& f) { f[2] = 0; }},
        {"not 8 bits a pixel", "KELV2.PCX", [](Bytes& f) { f[3] = 1; }},
        {"three colour planes", "GARRA.PCX", [](Bytes& f) { f[65] = 3; }},
        {"a window one row short", "SCEN2.PCX", [](Bytes& f) { setWord(f, 10, 198); }},
        {"a window of the right size at the wrong width", "KELV2.PCX",
         [](Bytes& f) {
             // The bounds are the last column and row, so 19 and 49 give 20 x 50 = 1000 pixels, as
             // many as the right 10 x 100. A check of the area alone would let this pass.
             setWord(f, 8, 19);  // 20 x 50
             setWord(f, 10, 49);
         }},
        {"bytes per line not the width", "GARRA.PCX", [](Bytes& f) { setWord(f, 66, 34); }},
        {"no marker byte 12 before the palette", "SCEN2.PCX",
         [](Bytes& f) { f[f.size() - 769] = 10; }},
        {"pixel data running into the palette", "KELV2.PCX",
         [](Bytes& f) { f.erase(f.end() - 769 - 40, f.end() - 769); }},
        {"pixel data cut off with the palette gone", "SCEN2.PCX",
         [](Bytes& f) { f.resize(f.size() - 769); }},
    };
    for (const auto& c : cases) {
        expectStartUpFailure(c.what, message(DAMAGED, c.picture),
                             [&](const TemporaryDirectory& data) {
                                 // Encoded afresh for each case, so damage does not add up from
                                 // one to the next.
                                 Bytes file = goodFile(c.picture);
                                 c.damage(file);
                                 // Replaces the good file that the fixtures have already put
                                 // there.
                                 writeBytes(data.file(c.picture), file);
                                 // Pictures after it are never opened.
                                 if (std::string(c.picture) != "SCEN2.PCX")
                                     std::filesystem::remove(data.file("SCEN2.PCX"));
                             });
    }
}

// The pictures are read in the order KELV2, GARRA, SCEN2. Some cases spoil a later one as well:
// the message must still name the first.
TEST(StartUpFailures, APictureThatCannotBeOpenedOrReadIsNamed) {
    const struct {
        const char* what;
        const char* picture;
        std::function<void(const TemporaryDirectory&)> prepare;
    } cases[] = {
        {"KELV2.PCX missing", "KELV2.PCX",
         [](const TemporaryDirectory& d) {
             // With two pictures gone, a renderer that looked for them in another order would name
             // GARRA.PCX.
             std::filesystem::remove(d.file("KELV2.PCX"));
             std::filesystem::remove(d.file("GARRA.PCX"));
         }},
        {"SCEN2.PCX missing", "SCEN2.PCX",
         [](const TemporaryDirectory& d) { std::filesystem::remove(d.file("SCEN2.PCX")); }},
        {"a directory named SCEN2.PCX", "SCEN2.PCX",
         [](const TemporaryDirectory& d) {
             std::filesystem::remove(d.file("SCEN2.PCX"));
             // On Linux a directory can be opened for reading and fails at the first read, so this
             // reaches a failure that a missing file does not. The message expected is the same.
             std::filesystem::create_directory(d.file("SCEN2.PCX"));
         }},
        {"a directory named KELV2.PCX", "KELV2.PCX",
         [](const TemporaryDirectory& d) {
             std::filesystem::remove(d.file("KELV2.PCX"));
             std::filesystem::create_directory(d.file("KELV2.PCX"));
             std::filesystem::remove(d.file("GARRA.PCX"));
         }},
        {"a link to nowhere named GARRA.PCX", "GARRA.PCX",
         [](const TemporaryDirectory& d) {
             std::filesystem::remove(d.file("GARRA.PCX"));
             // NOWHERE.PCX is never made, so the name GARRA.PCX is listed in the directory though
             // opening it fails.
             std::filesystem::create_symlink(d.file("NOWHERE.PCX"), d.file("GARRA.PCX"));
         }},
    };
    for (const auto& c : cases)
        expectStartUpFailure(c.what, message(OPEN_FAILED, c.picture), c.prepare);
}

// Reading a device such as /dev/zero meets no end of file, and a blocking open of a FIFO waits for
// a writer. The renderer has to refuse both and end with the usual message.
TEST(StartUpFailures, WhatIsNotAFileInPlaceOfAPictureCannotBeOpened) {
    // Neither read for ever (a device) nor waited on (a FIFO nobody writes).
    const struct {
        const char* what;
        const char* picture;
        // Gets the full path of the picture, which must be free by then.
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"SCEN2.PCX a link to /dev/zero", "SCEN2.PCX",
         [](const std::string& at) { std::filesystem::create_symlink("/dev/zero", at); }},
        {"SCEN2.PCX a link to /dev/urandom", "SCEN2.PCX",
         [](const std::string& at) { std::filesystem::create_symlink("/dev/urandom", at); }},
        {"KELV2.PCX a FIFO", "KELV2.PCX",
         [](const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
        {"GARRA.PCX a FIFO", "GARRA.PCX",
         [](const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        expectStartUpFailure(c.what, message(OPEN_FAILED, c.picture),
                             [&](const TemporaryDirectory& d) {
                                 // The good file goes first, because neither a link nor a FIFO can
                                 // be created under a name already taken.
                                 std::filesystem::remove(d.file(c.picture));
                                 // A failed ASSERT in `make` leaves just that function: the
                                 // renderer still runs, now with the picture missing, but the test
                                 // is marked as failed.
                                 c.make(d.file(c.picture));
                             });
    }
}

TEST(StartUpFailures, APictureWithoutReadPermissionIsNamed) {
    // Root passes over the mode bits, so the picture would open and the expected failure would not
    // come.
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root, which may read any file";
    expectStartUpFailure("GARRA.PCX unreadable", message(OPEN_FAILED, "GARRA.PCX"),
                         [](const TemporaryDirectory& d) {
                             // Mode 0 does not hinder the clean-up: removing a file needs write
                             // permission on its directory, not on the file.
                             chmod(d.file("GARRA.PCX").c_str(), 0);
                             // A second fault further on: going past GARRA.PCX would show up as a
                             // message about SCEN2.PCX.
                             std::filesystem::remove(d.file("SCEN2.PCX"));
                         });
}

}  // namespace
