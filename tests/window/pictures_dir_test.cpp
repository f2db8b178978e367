// Where F12 saves: the desktop's Pictures folder, else the home folder, else
// where the program was started.
#include "frontends/window/pictures_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/program_runner.h"

namespace window {
namespace {

using testing_support::TemporaryDirectory;
namespace fs = std::filesystem;

TEST(PicturesDir, ReadsTheUserDirsFileAsTheDesktopWritesIt) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/ana/Pictures"},
        {"# made by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Imagens\"\n",
         "/home/ana/Imagens"},
        {"XDG_PICTURES_DIR=\"/srv/fotos\"\n", "/srv/fotos"},
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", "/home/ana/My \"Pics\""},
        // $HOME alone means the home folder itself, as xdg-user-dirs uses for "none".
        {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/ana"},
        // The last line counts, as when a shell reads the file.
        {"XDG_PICTURES_DIR=\"/a\"\nXDG_PICTURES_DIR=\"/b\"\n", "/b"},
        // What the desktop never writes is not guessed at.
        {"XDG_PICTURES_DIR=Pictures\n", ""},
        {"XDG_PICTURES_DIR=\"Pictures\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", ""},
        {"XDG_PICTURES_DIR=\"/unclosed\n", ""},
        {"#XDG_PICTURES_DIR=\"/commented\"\n", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picturesDirFromUserDirs(c.text, "/home/ana"), c.expected) << c.text;
}

TEST(PicturesDir, FallsBackToTheHomeFolderThenTheCurrentOne) {
    TemporaryDirectory dir;
    const std::string home = dir.file("home");
    fs::create_directories(home + "/.config");
    fs::create_directories(home + "/Fotos");
    fs::create_directories(dir.file("env-pictures"));
    std::map<std::string, std::string> values = {{"HOME", home}};
    const EnvironmentLookup environment = [&values](const char* name) -> const char* {
        const auto found = values.find(name);
        return found == values.end() ? nullptr : found->second.c_str();
    };
    // No user-dirs.dirs: the home folder.
    EXPECT_EQ(picturesDir(environment, "/start"), home);
    // The file names a folder that exists: that one.
    std::ofstream(home + "/.config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
    EXPECT_EQ(picturesDir(environment, "/start"), home + "/Fotos");
    // The environment comes first.
    values["XDG_PICTURES_DIR"] = dir.file("env-pictures");
    EXPECT_EQ(picturesDir(environment, "/start"), dir.file("env-pictures"));
    // A relative name is passed over: it would name a folder under the show's pictures.
    // (here, where it would name one that exists).
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    values["XDG_PICTURES_DIR"] = "env-pictures";
    EXPECT_EQ(picturesDir(environment, "/start"), home + "/Fotos");
    fs::current_path(before);
    // A folder that is not there is passed over.
    values["XDG_PICTURES_DIR"] = dir.file("gone");
    fs::remove(home + "/Fotos");
    EXPECT_EQ(picturesDir(environment, "/start"), home);
    // No home folder either: where the program was started.
    values = {{"HOME", dir.file("no-such-home")}};
    EXPECT_EQ(picturesDir(environment, "/start"), "/start");
    values.clear();
    EXPECT_EQ(picturesDir(environment, "/start"), "/start");
}

}  // namespace
}  // namespace window
