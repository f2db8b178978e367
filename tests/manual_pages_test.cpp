// The manual pages list the options that --help lists, no more and no fewer,
// and each program's --help and --version end well on standard output.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/file_contents.h"
#include "tests/program_runner.h"

namespace {

using testing_support::readFile;
using testing_support::runProgram;

// The options that start a line of the help: "  --name ...".
std::set<std::string> helpOptions(const std::string& help) {
    std::set<std::string> names;
    const std::regex option("^  (--[a-z0-9-]+)");
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, option))
            names.insert(match[1]);
    }
    return names;
}

// The options the page describes: each .TP entry's tag line, "\-\-name".
std::set<std::string> pageOptions(const std::string& page) {
    std::set<std::string> names;
    const std::regex option(R"(^\.B[IR]? (\\-\\-[a-z0-9\\-]+))");
    std::istringstream lines(page);
    bool tag = false;
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (tag && std::regex_search(line, match, option))
            names.insert(std::regex_replace(match[1].str(), std::regex(R"(\\-)"), "-"));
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
    ASSERT_EQ(help.exitStatus, 0) << help.standardError;
    EXPECT_EQ(help.standardError, "");
    EXPECT_EQ(help.standardOutput.rfind("usage: " + std::string(program.name) + " ", 0), 0u)
        << "--help goes to standard output, its usage line first";
    const std::set<std::string> listed = helpOptions(help.standardOutput);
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
                             return std::regex_replace(std::string(info.param.name),
                                                       std::regex("-"), "_");
                         });

}  // namespace
