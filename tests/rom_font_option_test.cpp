// --font FILE: the show drawn with another PC's ROM font, and the files that
// are refused as fonts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontends/common/rom_font_file.h"
#include "platform/pc.h"
#include "tests/program_runner.h"
#include "tests/show_digests.h"

namespace {

using namespace testing_support;

// Checks the ROM font file at two levels: by calling the reader directly, and by running the
// renderer with --font and --rom-font. The font files are made here with writeFile or by the
// renderer itself. For a whole show, renderWithFont records a trace and reduces it to digest
// lines, which are compared one by one with the stored lines from expectedDigests. Refused files
// must leave the caller's table untouched and stop the renderer with status 2.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The order of the lines is kept, since callers compare by position. A file that can't be opened
// gives an empty list, which then fails against any real digests.
std::vector<std::string> expectedDigests() {
    std::ifstream in(expectedDigestsPath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The exit status is checked with EXPECT because the ASSERT macros return without a value and
// can't be used in a function that returns one.
std::vector<std::string> renderWithFont(const TemporaryDirectory& dir, const std::string& font) {
    const ProgramResult result =
        runProgram(rendererPath(), {"--data", std::string(KELVINOS_SOURCE_DIR) + "/data", "--font",
                                    font, "--trace", dir.file("trace.bin")});
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    return showDigests(readTrace(dir.file("trace.bin")));
}

TEST(RomFontFile, RefusesAnythingButExactlyOneTable) {
    TemporaryDirectory dir;
    struct Case {
        const char* name;
        long size;  // -1: no such file; -2: a directory
    };
    // The sizes lie one byte either side of 1024 and at twice that, so neither a short read nor a
    // file with bytes left over may pass.
    const Case cases[] = {{"missing.bin", -1}, {"empty.bin", 0},    {"short.bin", 1023},
                          {"long.bin", 1025},  {"twice.bin", 2048}, {"folder", -2}};
    for (const Case& c : cases) {
        const std::string path = dir.file(c.name);
        // Size 0 still makes a file, so an empty file and a missing one are separate cases.
        if (c.size >= 0)
            writeFile(path, std::vector<uint8_t>(static_cast<size_t>(c.size), 0x55));
        if (c.size == -2)
            std::filesystem::create_directory(path);
        // The table starts as 0xAA while the files hold 0x55, so even one byte copied before the
        // refusal would show in the comparison below.
        std::vector<uint8_t> table(pc::ROM_FONT_BYTES, 0xAA);
        std::string error;
        EXPECT_FALSE(frontend::readRomFontFile(path, table.data(), error)) << c.name;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(table, std::vector<uint8_t>(pc::ROM_FONT_BYTES, 0xAA)) << c.name;

        // The renderer says so and plays nothing.
        const ProgramResult result =
            runProgram(rendererPath(), {"--font", path, "--trace", "/dev/null"});
        EXPECT_EQ(result.exitStatus, 2) << c.name;
        EXPECT_NE(result.standardError.find(path), std::string::npos) << result.standardError;
        EXPECT_EQ(result.standardOutput, "") << c.name;
    }
    // The good font has differing neighbours, so a byte out of place would show; byte 37 is 259
    // cut down to 3.
    std::vector<uint8_t> font(pc::ROM_FONT_BYTES);
    for (size_t i = 0; i < font.size(); ++i)
        font[i] = static_cast<uint8_t>(i * 7);
    writeFile(dir.file("font.bin"), font);
    std::vector<uint8_t> table(pc::ROM_FONT_BYTES);
    std::string error;
    ASSERT_TRUE(frontend::readRomFontFile(dir.file("font.bin"), table.data(), error)) << error;
    EXPECT_EQ(table, font);
}

TEST(RomFontOption, TheBuiltInFontWrittenAndReadBackGivesTheSameShow) {
    TemporaryDirectory dir;
    // The font is written by one run and read by another, so a mistake in either direction changes
    // the digests of the captions.
    ASSERT_EQ(runProgram(rendererPath(), {"--rom-font", dir.file("rom.bin")}).exitStatus, 0);
    EXPECT_EQ(renderWithFont(dir, dir.file("rom.bin")), expectedDigests());
}

// Written alone, with no show and none of its text: standard output gets the
// table and nothing else, as `> rom.bin` would want.
TEST(RomFontOption, ToStandardOutputIsTheTableAlone) {
    TemporaryDirectory dir;
    ASSERT_EQ(runProgram(rendererPath(), {"--rom-font", dir.file("rom.bin")}).exitStatus, 0);
    const ProgramResult toStdout = runProgram(rendererPath(), {"--rom-font", "/dev/stdout"});
    EXPECT_EQ(toStdout.exitStatus, 0) << toStdout.standardError;
    std::ifstream in(dir.file("rom.bin"), std::ios::binary);
    // The string is built from the whole file, zero bytes included, so one extra character of text
    // on standard output would fail.
    EXPECT_EQ(toStdout.standardOutput, std::string(std::istreambuf_iterator<char>(in), {}));
}

TEST(RomFontOption, AnotherFontChangesOnlyTheFramesWithText) {
    TemporaryDirectory dir;
    // Every glyph a solid block: each caption becomes bars.
    writeFile(dir.file("blocks.bin"), std::vector<uint8_t>(pc::ROM_FONT_BYTES, 0xFF));
    const std::vector<std::string> withBlocks = renderWithFont(dir, dir.file("blocks.bin"));
    const std::vector<std::string> expected = expectedDigests();
    // Both lists are indexed together below, so unequal lengths must stop the test here.
    ASSERT_EQ(withBlocks.size(), expected.size());
    size_t changed = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        // Only lines that begin with 'P' may differ under another font; the others must match
        // exactly.
        if (expected[i][0] != 'P') {
            EXPECT_EQ(withBlocks[i], expected[i]) << "line " << i + 1;
        }
        // The comparison adds 1 for a line that differs and 0 for one that doesn't.
        changed += withBlocks[i] != expected[i];
    }
    // The captions and credits come and go; the last 15 frames have no text.
    EXPECT_GT(changed, 1000u);
    // The last 16 lines must match whatever letter they begin with, so here 'P' lines are held to
    // the stored digests too.
    for (size_t i = expected.size() - 16; i < expected.size(); ++i)
        EXPECT_EQ(withBlocks[i], expected[i]) << "line " << i + 1;
}

}  // namespace
