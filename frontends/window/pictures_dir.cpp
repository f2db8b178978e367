#include "frontends/window/pictures_dir.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace window {

namespace {

// Only absolute names: the player saves after it has moved into the
// pictures' folder, where a relative one would mean something else.
bool isFolder(const std::string& path) {
    std::error_code ignored;
    return !path.empty() && path[0] == '/' && std::filesystem::is_directory(path, ignored);
}

std::string nonEmpty(const char* value) {
    return value && *value ? std::string(value) : std::string();
}

}  // namespace

std::string picturesDirFromUserDirs(const std::string& text, const std::string& home) {
    static const std::string KEY = "XDG_PICTURES_DIR=";
    std::istringstream lines(text);
    std::string found;
    for (std::string line; std::getline(lines, line);) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, KEY.size(), KEY) != 0)
            continue;
        // A quoted value, with \ before a quote or a backslash.
        size_t at = start + KEY.size();
        if (at >= line.size() || line[at] != '"')
            continue;
        std::string value;
        bool closed = false;
        for (++at; at < line.size(); ++at) {
            if (line[at] == '\\' && at + 1 < line.size()) {
                value += line[++at];
            } else if (line[at] == '"') {
                closed = true;
                break;
            } else {
                value += line[at];
            }
        }
        if (!closed)
            continue;
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
            if (home.empty())
                continue;
            value = home + value.substr(5);
        } else if (value.empty() || value[0] != '/') {
            continue;  // only $HOME/... or an absolute path, as the desktop writes it
        }
        found = value;  // the last one counts, as when the shell reads the file
    }
    return found;
}

std::string picturesDir(const EnvironmentLookup& environment, const std::string& currentDir) {
    const std::string home = nonEmpty(environment("HOME"));
    std::string pictures = nonEmpty(environment("XDG_PICTURES_DIR"));
    if (!isFolder(pictures)) {
        std::string configHome = nonEmpty(environment("XDG_CONFIG_HOME"));
        if (configHome.empty() && !home.empty())
            configHome = home + "/.config";
        pictures.clear();
        if (!configHome.empty()) {
            std::ifstream file(configHome + "/user-dirs.dirs");
            std::ostringstream text;
            text << file.rdbuf();
            pictures = picturesDirFromUserDirs(text.str(), home);
        }
    }
    if (isFolder(pictures))
        return pictures;
    if (isFolder(home))
        return home;
    return currentDir;
}

}  // namespace window
