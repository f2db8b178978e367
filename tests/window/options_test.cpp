// kelvinos2's command line, and telling whether a window can open at all.
#include "frontends/window/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/window/display_check.h"

namespace window {
namespace {

ParsedCommandLine parse(std::vector<const char*> args) {
    return parseCommandLine(static_cast<int>(args.size()), args.data(), "/usr/share/kelvinos2");
}

TEST(CommandLine, DefaultsWithoutArguments) {
    const ParsedCommandLine parsed = parse({});
    ASSERT_EQ(parsed.outcome, ParsedCommandLine::Outcome::Run);
    EXPECT_EQ(parsed.options.dataDir, "/usr/share/kelvinos2");
    EXPECT_FALSE(parsed.options.fullscreen);
    EXPECT_FALSE(parsed.options.terminal);
    EXPECT_FALSE(parsed.options.colours256);
    EXPECT_FALSE(parsed.options.rawScreenshots);
    EXPECT_TRUE(parsed.options.presentLogPath.empty());
    EXPECT_TRUE(parsed.options.fontPath.empty());
}

TEST(CommandLine, TheRememberedChoicesHoldUnlessTheCommandLineSaysOtherwise) {
    Options remembered;
    remembered.fullscreen = true;
    remembered.subtitles = frontend::SubtitleChoice::English;
    const std::vector<const char*> none;
    ParsedCommandLine parsed = parseCommandLine(0, none.data(), "/d", remembered);
    EXPECT_TRUE(parsed.options.fullscreen);
    EXPECT_EQ(parsed.options.subtitles, frontend::SubtitleChoice::English);
    EXPECT_EQ(parsed.options.dataDir, "/d");
    const std::vector<const char*> args = {"--subtitles", "off", "--no-config"};
    parsed = parseCommandLine(static_cast<int>(args.size()), args.data(), "/d", remembered);
    EXPECT_EQ(parsed.options.subtitles, frontend::SubtitleChoice::Off);
    EXPECT_TRUE(parsed.options.noConfig);
    EXPECT_FALSE(parse({}).options.noConfig);
}

TEST(CommandLine, EveryOption) {
    const ParsedCommandLine parsed =
        parse({"--data", "pics", "--fullscreen", "--terminal", "--256-colours", "--raw-screenshots",
               "--present-log", "log.txt", "--font", "pc.fnt", "--subtitles", "en"});
    ASSERT_EQ(parsed.outcome, ParsedCommandLine::Outcome::Run) << parsed.error;
    EXPECT_EQ(parsed.options.dataDir, "pics");
    EXPECT_TRUE(parsed.options.fullscreen);
    EXPECT_TRUE(parsed.options.terminal);
    EXPECT_TRUE(parsed.options.colours256);
    EXPECT_TRUE(parsed.options.rawScreenshots);
    EXPECT_EQ(parsed.options.presentLogPath, "log.txt");
    EXPECT_EQ(parsed.options.fontPath, "pc.fnt");
    EXPECT_EQ(parsed.options.subtitles, frontend::SubtitleChoice::English);
    EXPECT_TRUE(parse({"--256-colors"}).options.colours256);
    EXPECT_EQ(parse({}).options.subtitles, frontend::SubtitleChoice::Off);
    EXPECT_EQ(parse({"--subtitles", "pt"}).options.subtitles, frontend::SubtitleChoice::Portuguese);
}

TEST(CommandLine, HelpWinsAndMistakesAreNamed) {
    EXPECT_EQ(parse({"--help"}).outcome, ParsedCommandLine::Outcome::Help);
    EXPECT_EQ(parse({"--fullscreen", "-h", "--bogus"}).outcome, ParsedCommandLine::Outcome::Help);
    EXPECT_EQ(parse({"--version", "--bogus"}).outcome, ParsedCommandLine::Outcome::Version);
    struct Case {
        std::vector<const char*> args;
        const char* mentioned;
    };
    const Case cases[] = {
        {{"--bogus"}, "\"--bogus\""},       {{"--data"}, "--data"},
        {{"--data", ""}, "--data"},         {{"--present-log"}, "--present-log"},
        {{"fullscreen"}, "\"fullscreen\""}, {{"--font"}, "--font"},
        {{"--subtitles"}, "--subtitles"},   {{"--subtitles", "fr"}, "--subtitles"},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = parse(c.args);
        EXPECT_EQ(parsed.outcome, ParsedCommandLine::Outcome::Error) << c.mentioned;
        EXPECT_NE(parsed.error.find(c.mentioned), std::string::npos) << parsed.error;
    }
}

TEST(CommandLine, HelpNamesEveryOptionAndTheWindowKeys) {
    for (const char* text :
         {"--data DIR", "--fullscreen", "--terminal", "--256-colours", "--raw-screenshots",
          "--present-log FILE", "--font FILE", "--help", "--version", "Alt+Enter", "F11", "F12",
          "To end the show in a window: Esc", "or closing the window", "kelvinos2-render"}) {
        EXPECT_NE(std::string(USAGE).find(text), std::string::npos) << text;
    }
}

TEST(DisplayCheck, ADisplayServerMustBeNamed) {
    EXPECT_FALSE(missingDisplayReason(nullptr, nullptr).empty());
    EXPECT_FALSE(missingDisplayReason("", "").empty());
    EXPECT_TRUE(missingDisplayReason(":0", nullptr).empty());
    EXPECT_TRUE(missingDisplayReason(nullptr, "wayland-0").empty());
}

TEST(DisplayCheck, OnlyTheNamedDisplayServersDriverIsTried) {
    EXPECT_EQ(videoDriverFor(":0", nullptr), "x11");
    EXPECT_EQ(videoDriverFor(":0", ""), "x11");
    EXPECT_EQ(videoDriverFor(nullptr, "wayland-0"), "wayland");
    EXPECT_EQ(videoDriverFor(":0", "wayland-0"), "");
}

TEST(DisplayCheck, SdlsHeadlessDriversAreNoDisplay) {
    for (const char* driver : {"offscreen", "dummy", "evdev"}) {
        const std::string reason = headlessDriverReason(driver);
        EXPECT_NE(reason.find(driver), std::string::npos) << reason;
    }
    EXPECT_FALSE(headlessDriverReason(nullptr).empty());
    for (const char* driver : {"x11", "wayland", "KMSDRM"})
        EXPECT_TRUE(headlessDriverReason(driver).empty());
}

}  // namespace
}  // namespace window
