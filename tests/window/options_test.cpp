// kelvinos2's command line, and telling whether a window can open at all.
#include "frontends/window/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "frontends/window/display_check.h"

namespace window {
namespace {

// What one reading of the command line left behind, kept together so that a test can check the
// status, the options and the messages of the same run.
struct Parsed {
    std::optional<int> status;  // nothing: the show is to play
    Options options;
    std::string error;  // what went to standard error
};

// Takes the arguments without the program's name and puts that in front, as read() expects in
// argv[0]. The vector has no null pointer after its last element, unlike main's argv, so read()
// has to go by the count it is given.
Parsed parse(std::vector<const char*> args) {
    args.insert(args.begin(), "kelvinos2");
    // A new object for each call, so that options seen in one parse cannot count as given twice in
    // the next.
    PlayerCommandLine commandLine;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Parsed parsed;
    // This must run between the start and the end of the captures, or its messages would go to the
    // test's own output and parsed.error would stay empty.
    parsed.status = commandLine.read(static_cast<int>(args.size()), args.data());
    ::testing::internal::GetCapturedStdout();
    // Both captures have to be ended before the next parse, because GoogleTest allows one capturer
    // per stream at a time. The text from standard output is dropped; the tests that use parse()
    // judge help and version by their status.
    parsed.error = ::testing::internal::GetCapturedStderr();
    parsed.options = commandLine.options();
    return parsed;
}

TEST(CommandLine, DefaultsWithoutArguments) {
    const Parsed parsed = parse({});
    // This asks whether the optional holds a value, not whether the value is zero, so a status of
    // 0 would fail here too. The message shows what the reader complained of.
    ASSERT_FALSE(parsed.status) << parsed.error;
    EXPECT_FALSE(parsed.options.dataDir.empty());
    EXPECT_FALSE(parsed.options.fullscreen);
    EXPECT_FALSE(parsed.options.terminal);
    EXPECT_FALSE(parsed.options.colours256);
    EXPECT_FALSE(parsed.options.rawScreenshots);
    EXPECT_TRUE(parsed.options.presentLogPath.empty());
    EXPECT_TRUE(parsed.options.fontPath.empty());
    EXPECT_EQ(parsed.options.subtitles, frontend::SubtitleChoice::Off);
    EXPECT_EQ(parsed.options.startFrame, 0);
}

TEST(CommandLine, TheRememberedChoicesHoldUnlessTheCommandLineSaysOtherwise) {
    // Does not use parse(), because takeRemembered() has to come after read(), when it is known
    // what the command line chose, and before the options are taken.
    const auto readOver = [](std::vector<const char*> args) {
        args.insert(args.begin(), "kelvinos2");
        PlayerCommandLine commandLine;
        EXPECT_FALSE(commandLine.read(static_cast<int>(args.size()), args.data()));
        commandLine.takeRemembered(true, frontend::SubtitleChoice::English);
        return commandLine.options();
    };
    Options options = readOver({});
    EXPECT_TRUE(options.fullscreen);
    EXPECT_EQ(options.subtitles, frontend::SubtitleChoice::English);
    // Off is also the default, so comparing the value with the default could not tell this choice
    // from none. The reader has to know that --subtitles was given, or the remembered English
    // would replace it.
    options = readOver({"--subtitles", "off", "--no-config"});
    EXPECT_EQ(options.subtitles, frontend::SubtitleChoice::Off);
    EXPECT_TRUE(options.noConfig);
    EXPECT_FALSE(parse({}).options.noConfig);
}

TEST(CommandLine, EveryOption) {
    // Values are given in both forms, after an equals sign for --present-log and as the next
    // argument for the others, so both ways of reading them are exercised.
    const Parsed parsed = parse({"--data", "pics", "--no-osd", "--fullscreen", "--terminal",
                                 "--256-colours", "--raw-screenshots", "--present-log=log.txt",
                                 "--font", "pc.fnt", "--subtitles", "en", "--start", "1:15"});
    ASSERT_FALSE(parsed.status) << parsed.error;
    EXPECT_EQ(parsed.options.dataDir, "pics");
    EXPECT_TRUE(parsed.options.fullscreen);
    EXPECT_TRUE(parsed.options.terminal);
    EXPECT_TRUE(parsed.options.colours256);
    EXPECT_TRUE(parsed.options.rawScreenshots);
    EXPECT_EQ(parsed.options.presentLogPath, "log.txt");
    EXPECT_EQ(parsed.options.fontPath, "pc.fnt");
    EXPECT_EQ(parsed.options.subtitles, frontend::SubtitleChoice::English);
    // 1:15 is 60 + 15 = 75 seconds, and 75 x 18.2065 is about 1365.49, which gives the whole frame
    // 1365.
    EXPECT_EQ(parsed.options.startFrame, 1365);  // 75 s at 18.2065 frames a second
    EXPECT_FALSE(parsed.options.osd);
    EXPECT_TRUE(parse({"--256-colors"}).options.colours256);
    EXPECT_EQ(parse({"--subtitles", "pt"}).options.subtitles, frontend::SubtitleChoice::Portuguese);
    // The highest frame that is accepted; the mistakes below include 2413, which is refused.
    EXPECT_EQ(parse({"--start-frame", "2412"}).options.startFrame, 2412);
}

TEST(CommandLine, HelpAndVersionWinAndEndWell) {
    // Help and version must win over an unknown option on either side of them, so the reader
    // cannot stop at the first mistake. In the last case --help stands where the directory of
    // --data would, and still must not be taken as its value.
    for (const auto& args : std::vector<std::vector<const char*>>{{"--help"},
                                                                  {"--fullscreen", "-h", "--bogus"},
                                                                  {"--bogus", "--help"},
                                                                  {"--version", "--bogus"},
                                                                  {"--data", "--help"}}) {
        // An empty optional never equals 0, so this also fails if the arguments were accepted as a
        // request to play.
        EXPECT_EQ(parse(args).status, 0) << args.front();
    }
}

// Every mistake: status 2, its one line naming what is wrong, and where the
// help is; never the whole help.
TEST(CommandLine, MistakesAreOneLineAndAPointerToTheHelp) {
    struct Case {
        std::vector<const char*> args;
        // Part of the expected message, not the whole of it, so the wording around it may change;
        // it also labels a failing status check.
        const char* mentioned;
    };
    // The number cases keep the reader strict: a leading space or sign is refused, though the
    // usual C conversions accept them. Twenty nines do not fit in 64 bits and must be reported as
    // no frame number, not wrapped into one. For --start 132.6 the product with 18.2065 is about
    // 2414, beyond the last start frame, 2412.
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--fulscreen"}, "did you mean --fullscreen?"},
        {{"--data"}, "--data needs DIR"},
        {{"--data", ""}, "--data needs DIR, not an empty one"},
        {{"--data=a", "--data", "b"}, "--data is given twice"},
        {{"--font", "a", "--font", "b"}, "--font is given twice"},
        {{"--present-log"}, "--present-log needs FILE"},
        {{"fullscreen"}, "\"fullscreen\""},
        {{"--fullscreen=yes"}, "--fullscreen takes no value"},
        {{"--subtitles"}, "--subtitles needs"},
        {{"--subtitles", "fr"}, "--subtitles wants pt, en or off, not \"fr\""},
        {{"--subtitles", "x.vtt"}, "--subtitles wants pt, en or off"},
        {{"--start", " 5"}, "--start wants a time"},
        {{"--start", "+5"}, "--start wants a time"},
        {{"--start", "5."}, "--start wants a time"},
        {{"--start-frame", " 5"}, "--start-frame wants a frame number from 0, not \" 5\""},
        {{"--start-frame", "+5"}, "--start-frame wants a frame number"},
        {{"--start-frame", "-0"}, "--start-frame wants a frame number"},
        {{"--start-frame", "0x10"}, "--start-frame wants a frame number"},
        {{"--start-frame", "2413"},
         "--start-frame 2413 is past the end: the last frame to "
         "start at is 2412, at 2:12.4"},
        {{"--start-frame", "99999999999999999999"}, "--start-frame wants a frame number"},
        {{"--start", "132.6"}, "--start 132.6 is past the end"},
        {{"--start", "5", "--start-frame", "5"},
         "--start and --start-frame both say where to start"},
    };
    for (const Case& c : cases) {
        const Parsed parsed = parse(c.args);
        EXPECT_EQ(parsed.status, 2) << c.mentioned;
        EXPECT_NE(parsed.error.find(c.mentioned), std::string::npos) << parsed.error;
        // rfind with position 0 can match at the very beginning only, so this checks the prefix,
        // and nothing may be printed before it.
        EXPECT_EQ(parsed.error.rfind("kelvinos2: ", 0), 0u) << parsed.error;
        // Two line ends: one closes the line about the mistake, the other the pointer to the help.
        // Printing the whole help as well would raise the count.
        EXPECT_EQ(std::count(parsed.error.begin(), parsed.error.end(), '\n'), 2) << parsed.error;
        EXPECT_NE(parsed.error.find("Try 'kelvinos2 --help'"), std::string::npos) << parsed.error;
    }
}

TEST(CommandLine, HelpNamesEveryOptionAndTheWindowKeys) {
    PlayerCommandLine commandLine;
    // The help is taken directly from the option table without calling read(), so no output has to
    // be captured.
    const std::string help = commandLine.entry().options().helpText();
    EXPECT_EQ(help.rfind("usage: kelvinos2 [options]\n", 0), 0u) << help;
    // Several entries include the name of the value because the bare option would prove less:
    // "--start" would also be found inside "--start-frame", while "--start TIME" would not.
    for (const char* text : {"--data DIR",
                             "--fullscreen",
                             "--terminal",
                             "--256-colours",
                             "--256-colors",
                             "--raw-screenshots",
                             "--present-log FILE",
                             "--font FILE",
                             "--start TIME",
                             "--start-frame N",
                             "--subtitles pt|en|off",
                             "--help",
                             "--version",
                             "Alt+Enter",
                             "F11",
                             "F12",
                             "To end the show in a window: Esc",
                             "or closing the window",
                             "kelvinos2-render",
                             "Exit status"}) {
        EXPECT_NE(help.find(text), std::string::npos) << text;
    }
}

TEST(DisplayCheck, ADisplayServerMustBeNamed) {
    // The result is the reason why no window can open, so an empty one means that a display was
    // named. Null stands for a variable that is not set, as getenv gives it.
    EXPECT_FALSE(missingDisplayReason(nullptr, nullptr).empty());
    EXPECT_FALSE(missingDisplayReason("", "").empty());
    EXPECT_TRUE(missingDisplayReason(":0", nullptr).empty());
    EXPECT_TRUE(missingDisplayReason(nullptr, "wayland-0").empty());
}

TEST(DisplayCheck, OnlyTheNamedDisplayServersDriverIsTried) {
    // The first argument names an X11 display and the second a Wayland one. A single named server
    // settles the driver; with both named, neither driver is singled out.
    EXPECT_EQ(videoDriverFor(":0", nullptr), "x11");
    EXPECT_EQ(videoDriverFor(":0", ""), "x11");
    EXPECT_EQ(videoDriverFor(nullptr, "wayland-0"), "wayland");
    EXPECT_EQ(videoDriverFor(":0", "wayland-0"), "");
}

TEST(DisplayCheck, SdlsHeadlessDriversAreNoDisplay) {
    for (const char* driver : {"offscreen", "dummy", "evdev"}) {
        // The reason has to contain the driver's name, so that the message tells which one SDL had
        // chosen.
        const std::string reason = headlessDriverReason(driver);
        EXPECT_NE(reason.find(driver), std::string::npos) << reason;
    }
    // SDL gives a null name when no video driver is running, and that must count as having no
    // display too.
    EXPECT_FALSE(headlessDriverReason(nullptr).empty());
    for (const char* driver : {"x11", "wayland", "KMSDRM"})
        EXPECT_TRUE(headlessDriverReason(driver).empty());
}

}  // namespace
}  // namespace window
