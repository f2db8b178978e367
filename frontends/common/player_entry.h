// The one way into every program: the shared options of its command line,
// the font, the stop signals, the pictures' folder, and one exit policy, so
// that the same mistake or failure ends every program with the same words and
// the same status.
//
// A program makes a ProgramEntry, adds its own rows to options(), reads the
// command line, then calls start(), opens what is its own, enterPictures(),
// and hands playOptions() to frontend::playShow.
#pragma once

#include <optional>
#include <string>

#include "frontends/common/option_table.h"
#include "frontends/common/show_host.h"
#include "frontends/common/subtitle_track.h"

namespace frontend {

// Exit statuses, the same in every program. A stop by a signal ends with 128
// + its number; the show's own start-up failure (a picture missing or
// damaged) with the show's status, 1.
inline constexpr int EXIT_CANNOT_PLAY = 1;  // no terminal or window to play in
inline constexpr int EXIT_FAILED =
    2;  // the command line, a file it names or an output cannot be used

// What the shared rows read.
struct CommonOptions {
    std::string dataDir;   // --data DIR, else (once read) the pictures that come with the program
    std::string fontPath;  // --font FILE; empty: the built-in ROM font
    long startFrame = 0;   // --start TIME or --start-frame N
    std::string startGivenBy;                 // the option that gave startFrame; empty if none did
    std::optional<SubtitleChoice> subtitles;  // --subtitles pt|en|off, if given
};

class ProgramEntry {
  public:
    // `lastStartFrame`: the last frame --start and --start-frame may name.
    ProgramEntry(const std::string& program, const std::string& usage, const std::string& summary,
                 long lastStartFrame);
    // Its rows refer to it.
    ProgramEntry(const ProgramEntry&) = delete;
    ProgramEntry& operator=(const ProgramEntry&) = delete;

    // The table, its shared rows in: --data, --font, --start, --start-frame,
    // --subtitles (--help and --version are the table's own).
    OptionTable& options() { return table_; }
    const CommonOptions& common() const { return common_; }
    const std::string& program() const { return table_.program(); }

    // Reads the arguments. --help goes to standard output and --version too,
    // both with status 0; a mistake is one line and a pointer to --help on
    // standard error, status 2. Nothing: go on.
    std::optional<int> readCommandLine(int argc, const char* const* argv);

    // Loads the --font file and installs the stop signals (before any output
    // is opened, so that a stop never leaves part of one).
    std::optional<int> start();

    // Makes the pictures' folder the show's directory.
    std::optional<int> enterPictures() const;

    // For playShow: the program's name, the pictures' folder, the start frame.
    PlayOptions playOptions() const;

    // A failure, on standard error as "PROGRAM: message", and its status. A
    // failure that a stop caused (an open interrupted) says nothing and ends
    // with the stop's status.
    int fail(const std::string& message, int status = EXIT_FAILED) const;
    // A line of the program's own on standard error: "PROGRAM: message".
    void say(const std::string& message) const;
    // A mistake on the command line found after reading it.
    int usageError(const std::string& message) const;

  private:
    OptionTable table_;
    CommonOptions common_;
    bool dataDirGiven_ = false;
};

// The text of a mistake: "PROGRAM: MESSAGE" and a line that points to --help.
std::string usageErrorText(const std::string& program, const std::string& message);

}  // namespace frontend
