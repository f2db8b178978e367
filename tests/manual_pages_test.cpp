// The manual pages list the options that --help lists, no more and no fewer,
// and each program's --help and --version end well on standard output.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

#include "tests/file_contents.h"
#include "tests/program_runner.h"

namespace {

using testing_support::readFile;
using testing_support::runProgram;

// Both parsers below end a name with this test, so the help and the page are cut alike. A space,
// an equals sign or a capital ends the name.
bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// The options that start a line of the help: "  --name ...".
std::set<std::string> helpOptions(const std::string& help) {
    std::set<std::string> names;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        // Exactly two spaces and then the dashes: a continuation line is indented further, so it
        // is skipped even if it mentions an option.
        if (line.rfind("  --", 0) != 0)
            continue;
        // Starts on the first dash, and dashes are name characters, so they stay in the name. For
        // "  --file FILE", end stops at 8 and the substring is "--file".
        size_t end = 2;
        while (end < line.size() && isNameCharacter(line[end]))
            ++end;
        names.insert(line.substr(2, end - 2));
    }
    return names;
}

// The options the page describes: each .TP entry's tag line, ".B \-\-name".
std::set<std::string> pageOptions(const std::string& page) {
    std::set<std::string> names;
    std::istringstream lines(page);
    // True while the line being read directly follows a .TP line.
    bool tag = false;
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(" \\-\\-");
        // The limit of 3 makes the option the first word after the macro: the space is at 2 after
        // ".B" and at 3 after a three-character macro such as ".BR". An option named later in the
        // line does not count.
        if (tag && line.rfind(".B", 0) == 0 && at != std::string::npos && at <= 3) {
            std::string name;
            // Backslashes are let through the condition but not copied, so "\-\-no\-osd" is read
            // as "--no-osd", the form that helpOptions gives.
            for (size_t i = at + 1;
                 i < line.size() && (isNameCharacter(line[i]) || line[i] == '\\'); ++i) {
                if (line[i] != '\\')
                    name += line[i];
            }
            names.insert(name);
        }
        // Set after the test above, so it applies to the next line. Only a bare ".TP" counts; one
        // with an indent after it would not.
        tag = line == ".TP";
    }
    return names;
}

struct Program {
    const char* name;
    const char* path;
    const char* page;
};

class ManualPage : public ::testing::TestWithParam<Program> {};

TEST_P(ManualPage, ListsEveryOptionOfTheHelp) {
    const Program& program = GetParam();
    const auto help = runProgram(program.path, {"--help"});
    // Stops here on failure, since there would be no help text worth comparing.
    ASSERT_EQ(help.exitStatus, 0) << help.standardError;
    EXPECT_EQ(help.standardError, "");
    // The space after the name matters: without it, the usage line of kelvinos2-render would also
    // pass for kelvinos2.
    EXPECT_EQ(help.standardOutput.rfind("usage: " + std::string(program.name) + " ", 0), 0u)
        << "--help goes to standard output, its usage line first";
    const std::set<std::string> listed = helpOptions(help.standardOutput);
    // Two empty sets would compare equal below, so the help must first yield a fair number of
    // options.
    EXPECT_GT(listed.size(), 8u);
    const std::string page = readFile(std::string(KELVINOS_SOURCE_DIR) + "/" + program.page);
    ASSERT_FALSE(page.empty()) << program.page;
    EXPECT_EQ(pageOptions(page), listed) << program.page;
}

TEST_P(ManualPage, VersionIsTheShowsRelease) {
    const auto version = runProgram(GetParam().path, {"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.standardOutput, std::string(GetParam().name) + " 0.15a\n");
}

INSTANTIATE_TEST_SUITE_P(Programs, ManualPage,
                         ::testing::Values(Program{"kelvinos2", KELVINOS_PLAYER_PATH,
                                                   "packaging/kelvinos2.6"},
                                           Program{"kelvinos2-render", KELVINOS_RENDERER_PATH,
                                                   "packaging/kelvinos2-render.6"}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "kelvinos2-render" becomes "kelvinos2_render".
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
