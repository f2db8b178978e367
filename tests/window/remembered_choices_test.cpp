// The player's last choices kept in a plain text file: read back as written,
// a bad file ignored with a warning, and written so that a crash or a planted
// link never costs more than the choices themselves.
#include "frontends/window/remembered_choices.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/file_contents.h"
#include "tests/program_runner.h"

namespace window {
namespace {

using frontend::SubtitleChoice;
using testing_support::readFile;
using testing_support::TemporaryDirectory;
namespace fs = std::filesystem;

// Follows the choices file from the path the environment gives, through formatting and parsing, to
// loading and saving in temporary folders. Text is first read back without a file, then the same
// choices go through saveChoices and loadChoices. Loading has no failure result: it gives default
// choices and a warning, while parsing and saving return false with an error text. The last tests
// put links and a read-only folder in the way and check what is left on the disk.
EnvironmentLookup environmentOf(const std::map<std::string, std::string>& values) {
    // The map is copied into the lambda because callers pass a temporary. The returned pointer
    // leads into that copy and is good only as long as the lambda lives.
    return [values](const char* name) -> const char* {
        const auto found = values.find(name);
        return found == values.end() ? nullptr : found->second.c_str();
    };
}

// The stream is a temporary, so it is closed at the end of the statement and the text can be read
// back on the next line.
void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(RememberedChoices, LiveInTheConfigFolderTheEnvironmentNames) {
    EXPECT_EQ(choicesPath(environmentOf({{"XDG_CONFIG_HOME", "/c"}, {"HOME", "/h"}})),
              "/c/kelvinos2/choices");
    EXPECT_EQ(choicesPath(environmentOf({{"HOME", "/h"}})), "/h/.config/kelvinos2/choices");
    // A relative XDG_CONFIG_HOME is not to be used.
    EXPECT_EQ(choicesPath(environmentOf({{"XDG_CONFIG_HOME", "c"}, {"HOME", "/h"}})),
              "/h/.config/kelvinos2/choices");
    // With neither variable set there is no place for the file, and the empty path says so.
    EXPECT_EQ(choicesPath(environmentOf({})), "");
}

TEST(RememberedChoices, ReadBackAsWrittenAndRefuseAnythingElse) {
    RememberedChoices both;
    both.fullscreen = true;
    both.subtitles = SubtitleChoice::English;
    for (const RememberedChoices& choices : {RememberedChoices{}, both}) {
        RememberedChoices read;
        std::string error;
        ASSERT_TRUE(parseChoices(formatChoices(choices), read, error)) << error;
        EXPECT_EQ(read, choices);
    }
    struct Case {
        const char* text;
        bool ok;
    };
    // Empty text, notes, blank lines and a last line without its newline are accepted. An unknown
    // value or name, a leading space and a line without an equals sign are refused.
    for (const Case& c :
         {Case{"", true}, Case{"# a note\n\nsubtitles=pt\n", true}, Case{"fullscreen=no", true},
          Case{"fullscreen=1\n", false}, Case{"subtitles=fr\n", false}, Case{"volume=3\n", false},
          Case{" fullscreen=yes\n", false}, Case{"fullscreen\n", false}}) {
        RememberedChoices read;
        std::string error;
        EXPECT_EQ(parseChoices(c.text, read, error), c.ok) << c.text;
        if (!c.ok) {
            // A refused text leaves the choices at their defaults, so nothing half read can be
            // used by mistake.
            EXPECT_EQ(read, RememberedChoices{}) << c.text;
            EXPECT_NE(error.find("line"), std::string::npos) << error;
        }
    }
}

TEST(RememberedChoices, ABadOrMissingFileGivesNoChoicesAndAtMostOneWarning) {
    TemporaryDirectory dir;
    std::string warning;
    EXPECT_EQ(loadChoices(dir.file("missing"), warning), RememberedChoices{});
    // A missing file is no fault, as nothing may have been saved yet, so there is no warning.
    EXPECT_EQ(warning, "");

    // The first line is good by itself, yet it is dropped with the bad one: the file counts whole
    // or not at all.
    write(dir.file("bad"), "fullscreen=yes\nsubtitles=klingon\n");
    EXPECT_EQ(loadChoices(dir.file("bad"), warning), RememberedChoices{});
    EXPECT_NE(warning.find(dir.file("bad")), std::string::npos) << warning;
    EXPECT_NE(warning.find("line 2"), std::string::npos) << warning;

    // A line of # signs is a valid note, so it is the length that gets this file refused.
    write(dir.file("big"), std::string(10000, '#'));
    EXPECT_EQ(loadChoices(dir.file("big"), warning), RememberedChoices{});
    EXPECT_NE(warning, "");

    fs::create_directory(dir.file("folder"));
    EXPECT_EQ(loadChoices(dir.file("folder"), warning), RememberedChoices{});
    EXPECT_NE(warning, "");
}

TEST(RememberedChoices, SavingMakesTheFoldersAndReplacesTheFileWhole) {
    TemporaryDirectory dir;
    // Neither config nor kelvinos2 exists yet, so saving has to make both.
    const std::string path = dir.file("config/kelvinos2/choices");
    RememberedChoices choices;
    choices.fullscreen = false;
    choices.subtitles = SubtitleChoice::Portuguese;
    std::string error;
    ASSERT_TRUE(saveChoices(path, choices, error)) << error;
    std::string warning;
    EXPECT_EQ(loadChoices(path, warning), choices);
    EXPECT_EQ(warning, "");
    // The mask keeps just the nine read, write and enter bits; of these the owner has all three
    // and nobody else has any.
    EXPECT_EQ(fs::status(dir.file("config/kelvinos2")).permissions() & fs::perms::all,
              fs::perms::owner_all);

    // The second save meets a file that is already there, so this checks replacing and not
    // creating.
    choices.fullscreen = true;
    ASSERT_TRUE(saveChoices(path, choices, error)) << error;
    EXPECT_EQ(loadChoices(path, warning), choices);
    // Only the file itself is left: no temporary beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("config/kelvinos2")),
                            fs::directory_iterator()),
              1);
}

TEST(RememberedChoices, APlantedLinkIsReplacedOrRefusedNeverFollowed) {
    TemporaryDirectory dir;
    const std::string victim = dir.file("victim");
    write(victim, "precious\n");
    RememberedChoices choices;
    choices.fullscreen = true;
    std::string error;

    // The file's name a link: read as no choices, then replaced by the file.
    fs::create_directories(dir.file("config/kelvinos2"));
    fs::create_symlink(victim, dir.file("config/kelvinos2/choices"));
    std::string warning;
    EXPECT_EQ(loadChoices(dir.file("config/kelvinos2/choices"), warning), RememberedChoices{});
    EXPECT_NE(warning, "");
    ASSERT_TRUE(saveChoices(dir.file("config/kelvinos2/choices"), choices, error)) << error;
    EXPECT_FALSE(fs::is_symlink(dir.file("config/kelvinos2/choices")));
    // Had saving opened the link and written, the choices would now stand in the victim file.
    EXPECT_EQ(readFile(victim), "precious\n");

    // The folder's name a link: nothing written through it.
    fs::create_directory(dir.file("elsewhere"));
    fs::create_directory(dir.file("other"));
    fs::create_directory_symlink(dir.file("elsewhere"), dir.file("other/kelvinos2"));
    EXPECT_FALSE(saveChoices(dir.file("other/kelvinos2/choices"), choices, error));
    // Checks for any file, not just choices, so a temporary left behind the link would fail too.
    EXPECT_TRUE(fs::is_empty(dir.file("elsewhere")));
}

TEST(RememberedChoices, AFolderThatCannotBeWrittenIsAnErrorNotACrash) {
    // Permission bits do not hold root back, so the save would succeed and the test would fail for
    // no reason.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    TemporaryDirectory dir;
    fs::create_directory(dir.file("locked"));
    // Mode 0500 lets the owner list and enter the folder but make nothing in it, so creating
    // kelvinos2 fails.
    chmod(dir.file("locked").c_str(), 0500);
    RememberedChoices choices;
    std::string error;
    EXPECT_FALSE(saveChoices(dir.file("locked/kelvinos2/choices"), choices, error));
    EXPECT_NE(error.find("locked"), std::string::npos) << error;
    // Write permission comes back before dir goes out of scope, since entries in a folder without
    // it cannot be deleted.
    chmod(dir.file("locked").c_str(), 0700);
}

}  // namespace
}  // namespace window
