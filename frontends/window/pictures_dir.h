// Where F12 saves: the user's Pictures folder, as the desktop names it.
#pragma once

#include <functional>
#include <string>

namespace window {

// Reads an environment variable: null where it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// XDG_PICTURES_DIR from the text of a user-dirs.dirs file (lines of
// XDG_PICTURES_DIR="$HOME/Pictures" or an absolute path in quotes); empty
// where the file does not name one, or names it as something else.
std::string picturesDirFromUserDirs(const std::string& text, const std::string& home);

// The folder screenshots go to: XDG_PICTURES_DIR from the environment, else
// from $XDG_CONFIG_HOME/user-dirs.dirs (~/.config by default), where it is an
// existing folder named by its absolute path; else the home folder; else
// `currentDir`.
std::string picturesDir(const EnvironmentLookup& environment, const std::string& currentDir);

}  // namespace window
