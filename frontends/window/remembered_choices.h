// The player's last choices, kept from one run to the next: fullscreen or a
// window, and the subtitles. A plain text file of key=value lines in
// $XDG_CONFIG_HOME/kelvinos2/ (~/.config/kelvinos2/ by default); what the
// command line says comes first.
#pragma once

#include <optional>
#include <string>

#include "frontends/common/subtitle_track.h"
#include "frontends/window/pictures_dir.h"

namespace window {

struct RememberedChoices {
    std::optional<bool> fullscreen;
    std::optional<frontend::SubtitleChoice> subtitles;
    bool operator==(const RememberedChoices&) const = default;
};

// The file: $XDG_CONFIG_HOME/kelvinos2/choices, or ~/.config/kelvinos2/choices;
// empty where neither can be named (no absolute XDG_CONFIG_HOME, no HOME).
std::string choicesPath(const EnvironmentLookup& environment);

// Reads the file's text: "# comments", empty lines, fullscreen=yes|no,
// subtitles=off|pt|en. False, with `error` naming the line, for anything else.
bool parseChoices(const std::string& text, RememberedChoices& choices, std::string& error);
std::string formatChoices(const RememberedChoices& choices);

// Reads `path`. A missing file is no choices and no error; a file that cannot
// be read or parsed (or is a symbolic link) gives no choices and `warning`.
RememberedChoices loadChoices(const std::string& path, std::string& warning);

// Writes `choices` to `path`: the folder made if missing (for its owner only),
// the text written to a new file beside it and renamed over the old one, so
// that a crash never leaves half a file and a link planted at either name is
// replaced or refused, never followed.
bool saveChoices(const std::string& path, const RememberedChoices& choices, std::string& error);

// At the end of a run: `choices` saved in choicesPath unless the file already
// says so. Prints why, where it cannot be written; that costs the memory alone.
void rememberChoices(const RememberedChoices& choices);

}  // namespace window
