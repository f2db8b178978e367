/*
 * Gives a player program its common options and start-up steps. The constructor fills the table
 * with rows that write into common_; readCommandLine runs them, and start, enterPictures and
 * playOptions then use what they left there. A step returns nothing to go on, or the exit status
 * to end the program with. Failures after the command line go through fail, which lets a requested
 * stop decide the status.
 */
#include "frontends/common/player_entry.h"

#include <cstdint>
#include <cstdio>

#include "frontends/common/data_dir.h"
#include "frontends/common/player.h"
#include "frontends/common/rom_font_file.h"
#include "frontends/common/stop_signals.h"
#include "frontends/common/tick_time.h"
#include "frontends/common/version.h"
#include "platform/emulated/emulator.h"
#include "platform/pc.h"

namespace frontend {

// Both lines end in a newline, so the text is printed as it stands.
std::string usageErrorText(const std::string& program, const std::string& message) {
    return program + ": " + message + "\nTry '" + program + " --help' for the options.\n";
}

// The rows capture this, so the object must stay where it is for as long as its table is read.
ProgramEntry::ProgramEntry(const std::string& program, const std::string& usage,
                           const std::string& summary, long lastStartFrame)
    : table_(program, usage, summary) {
    table_.add({"--data", "DIR",
                "run the show in DIR, where it reads KELV2.PCX, GARRA.PCX, SCEN2.PCX\n"
                "(default: the pictures that come with the program)",
                [this](const std::string& value, std::string&) {
                    common_.dataDir = value;
                    // Kept apart from the folder's name, so that readCommandLine knows whether to
                    // look for the default.
                    dataDirGiven_ = true;
                    return true;
                }});
    table_.add({"--font", "FILE",
                "use the 1,024-byte ROM font table in FILE (e.g. dumped from a PC)\n"
                "in place of the built-in one",
                [this](const std::string& value, std::string&) {
                    common_.fontPath = value;
                    return true;
                }});
    // --start and --start-frame name the same thing: one of them, once.
    auto startAt = [this, lastStartFrame](const char* option, bool isTime) {
        // The limit is captured by value because the row runs after the constructor's parameters
        // are gone.
        return
            [this, lastStartFrame, option, isTime](const std::string& value, std::string& error) {
                // Shared by both rows: with "--start 75 --start-frame 10" the first records its
                // name, and the second finds it and is refused with both names in the message.
                if (!common_.startGivenBy.empty()) {
                    error = common_.startGivenBy + " and " + option +
                            " both say where to start: give one of them";
                    return false;
                }
                common_.startGivenBy = option;
                return isTime ? parseStartTime(value, lastStartFrame, common_.startFrame, error)
                              : parseStartFrame(value, lastStartFrame, common_.startFrame, error);
            };
    };
    table_.add({"--start", "TIME", "start at TIME into the show: seconds (75, 72.5) or m:ss (1:15)",
                startAt("--start", true)});
    table_.add({"--start-frame", "N",
                "start at frame N (from 0; " + frameRateText() + " frames a second)",
                startAt("--start-frame", false)});
    table_.add({"--subtitles", "pt|en|off",
                "show the words below the picture, in Portuguese or English\n"
                "(default: off; the key S changes it while the show plays)",
                [this](const std::string& value, std::string& error) {
                    // Parsed into a local, so a refused value leaves the earlier choice in place.
                    SubtitleChoice choice{};
                    if (!parseSubtitleChoice(value, choice)) {
                        error = "--subtitles wants pt, en or off, not \"" + value + "\"";
                        return false;
                    }
                    common_.subtitles = choice;
                    return true;
                }});
}

std::optional<int> ProgramEntry::readCommandLine(int argc, const char* const* argv) {
    const OptionTable::Result result = table_.read(argc - 1, argv + 1);
    switch (result.outcome) {
        case OptionTable::Outcome::Help:
            std::fputs(table_.helpText().c_str(), stdout);
            // Output is buffered, so a full disk or closed pipe may show only at the flush; --help
            // then ends with EXIT_FAILED instead of 0.
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : EXIT_FAILED;
        case OptionTable::Outcome::Version:
            std::printf("%s %s\n", program().c_str(), programVersion());
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : EXIT_FAILED;
        case OptionTable::Outcome::Error:
            return usageError(result.error);
        case OptionTable::Outcome::Run:
            break;
    }
    // Looked for only when it is used: finding it reads the program's own path.
    if (!dataDirGiven_)
        common_.dataDir = defaultDataDir();
    return std::nullopt;
}

std::optional<int> ProgramEntry::start() {
    if (!common_.fontPath.empty()) {
        // Filled before the emulator sees it: a file that cannot be read leaves the font in use
        // untouched.
        uint8_t font[pc::ROM_FONT_BYTES];
        std::string error;
        if (!readRomFontFile(common_.fontPath, font, error))
            return fail(error);
        emulator::loadRomFont(font);
    }
    // Reached only when no font was asked for or it loaded; a font failure returns before this.
    installStopSignals();
    return std::nullopt;
}

std::optional<int> ProgramEntry::enterPictures() const {
    std::string error;
    if (!enterDataDir(common_.dataDir, error))
        return fail(error);
    return std::nullopt;
}

PlayOptions ProgramEntry::playOptions() const {
    PlayOptions play;
    play.programName = table_.program().c_str();
    // The folder actually entered, not the one asked for, so enterPictures has to come first.
    play.pictureFolder = enteredDataDir();
    play.startFrame = common_.startFrame;
    return play;
}

int ProgramEntry::fail(const std::string& message, int status) const {
    // A stop request outranks the failure: the message is not printed, and the stop's own status
    // replaces the one passed in.
    if (emulator::stopRequested())
        return emulator::stopExitStatus();
    say(message);
    return status;
}

void ProgramEntry::say(const std::string& message) const {
    std::fprintf(stderr, "%s: %s\n", program().c_str(), message.c_str());
}

// Unlike fail, this prints and returns EXIT_FAILED whether or not a stop was requested.
int ProgramEntry::usageError(const std::string& message) const {
    std::fputs(usageErrorText(program(), message).c_str(), stderr);
    return EXIT_FAILED;
}

}  // namespace frontend
