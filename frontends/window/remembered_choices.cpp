/*
 * Keeps two optional settings in a small text file between runs. rememberChoices finds the path,
 * loads what is there and saves only when it differs. Loading turns every failure except a missing
 * file into a warning with no choices, while saving goes through a temporary file renamed into
 * place. formatChoices and parseChoices must agree on the words used, or a saved file would be
 * refused at the next start.
 */
#include "frontends/window/remembered_choices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>

namespace window {

namespace {

constexpr const char* FILE_NAME = "choices";
// Exactly 4096 bytes still pass. The check follows each read of up to 1024 bytes, so at most 5120
// are ever held.
constexpr size_t MOST_BYTES = 4096;  // a file this small: anything larger is not ours

std::string subtitleName(frontend::SubtitleChoice choice) {
    switch (choice) {
        case frontend::SubtitleChoice::Portuguese:
            return "pt";
        case frontend::SubtitleChoice::English:
            return "en";
        case frontend::SubtitleChoice::Off:
            break;
    }
    return "off";
}

// Reads errno, so it must run before any other call that could change it, cleanup included.
std::string systemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Writes all of `text` to `fd`.
bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        // A signal that arrives before anything was written is no failure: the same bytes are
        // tried again. A short write only moves `done` forward.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string choicesPath(const EnvironmentLookup& environment) {
    const char* configHome = environment("XDG_CONFIG_HOME");
    // The base directory rules: a relative XDG_CONFIG_HOME is to be ignored.
    if (configHome && configHome[0] == '/')
        return std::string(configHome) + "/kelvinos2/" + FILE_NAME;
    const char* home = environment("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.config/kelvinos2/" + FILE_NAME;
    // An empty path tells loadChoices to give no choices and rememberChoices to do nothing.
    return {};
}

// One bad line refuses the whole text and clears what earlier lines had set. A repeated key is no
// error: after fullscreen=yes, a later fullscreen=no wins.
bool parseChoices(const std::string& text, RememberedChoices& choices, std::string& error) {
    choices = {};
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        const size_t equals = line.find('=');
        // Without an equals sign, substr takes the whole line as the key and the value is empty,
        // so a bare "fullscreen" is refused below.
        const std::string key = line.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : line.substr(equals + 1);
        frontend::SubtitleChoice subtitles{};
        if (key == "fullscreen" && (value == "yes" || value == "no")) {
            choices.fullscreen = value == "yes";
        } else if (key == "subtitles" && frontend::parseSubtitleChoice(value, subtitles)) {
            choices.subtitles = subtitles;
        } else {
            error = "line " + std::to_string(number) + " is not fullscreen=yes|no or " +
                    "subtitles=off|pt|en";
            choices = {};
            return false;
        }
    }
    return true;
}

std::string formatChoices(const RememberedChoices& choices) {
    std::string text =
        "# kelvinos2's last choices, read when it starts; the command line comes first.\n";
    // An unset choice gets no line, so it comes back unset instead of as a default.
    if (choices.fullscreen)
        text += std::string("fullscreen=") + (*choices.fullscreen ? "yes" : "no") + "\n";
    if (choices.subtitles)
        text += "subtitles=" + subtitleName(*choices.subtitles) + "\n";
    return text;
}

RememberedChoices loadChoices(const std::string& path, std::string& warning) {
    warning.clear();
    RememberedChoices choices;
    if (path.empty())
        return choices;
    // O_NONBLOCK keeps a named pipe with no writer from hanging the start; the fstat below then
    // turns it away. O_NOFOLLOW makes a symbolic link as the last part of the path fail here.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // ENOENT is the ordinary first run, and stays silent.
        if (errno != ENOENT)
            warning = systemError("ignoring " + path);
        return choices;
    }
    struct stat info {};
    std::string text;
    // Asked of the open descriptor, not of the path, so the answer is about the very file that is
    // read.
    bool readable = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!readable) {
        warning = "ignoring " + path + ": not a plain file";
    } else {
        char buffer[1024];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                warning = systemError("ignoring " + path);
                break;
            }
            if (n == 0)
                break;
            text.append(buffer, static_cast<size_t>(n));
            if (text.size() > MOST_BYTES) {
                warning = "ignoring " + path + ": larger than a choices file can be";
                break;
            }
        }
    }
    close(fd);
    std::string error;
    if (warning.empty() && !parseChoices(text, choices, error))
        warning = "ignoring " + path + ": " + error;
    return warning.empty() ? choices : RememberedChoices{};
}

bool saveChoices(const std::string& path, const RememberedChoices& choices, std::string& error) {
    const size_t slash = path.rfind('/');
    if (path.empty() || slash == std::string::npos || slash + 1 == path.size()) {
        error = "no place for the choices file";
        return false;
    }
    const std::string dir = path.substr(0, slash);
    const std::string name = path.substr(slash + 1);
    // The folder and its parent (~/.config), as the base directory rules want them.
    const std::string parent = dir.substr(0, dir.rfind('/'));
    // Only two levels are made: for /home/u/.config/kelvinos2/choices, .config and then kelvinos2.
    // If /home/u is missing, this fails.
    if (!parent.empty() && mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) {
        error = systemError("cannot make " + parent);
        return false;
    }
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = systemError("cannot make " + dir);
        return false;
    }
    // EEXIST above may also mean a plain file or a link of that name; these flags refuse both. The
    // calls below work relative to this descriptor, so they stay in this folder even if its path
    // is renamed meanwhile.
    const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0) {
        error = systemError("cannot open " + dir);
        return false;
    }
    std::random_device random;
    char temporary[64];
    int fd = -1;
    // O_EXCL insists on a new file. Only a name already taken is worth another random suffix, up
    // to 16 tries; any other error ends the loop at once.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        std::snprintf(temporary, sizeof temporary, ".%s.%08x", name.c_str(),
                      static_cast<unsigned>(random()));
        fd = openat(dirFd, temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        error = systemError("cannot write in " + dir);
        close(dirFd);
        return false;
    }
    // The data is synced before the rename, so that the final name does not come to stand for text
    // that has not reached the disk.
    const bool written = writeAll(fd, formatChoices(choices)) && fsync(fd) == 0;
    // close may overwrite errno, so the write's own reason is kept for the message.
    const int writeErrno = errno;
    const bool closed = close(fd) == 0;
    if (!written || !closed) {
        errno = written ? errno : writeErrno;
        error = systemError("cannot write " + dir + "/" + temporary);
        unlinkat(dirFd, temporary, 0);
        close(dirFd);
        return false;
    }
    // rename replaces whatever the name is, a link too, without following it.
    if (renameat(dirFd, temporary, dirFd, name.c_str()) != 0) {
        error = systemError("cannot rename " + dir + "/" + temporary + " to " + path);
        unlinkat(dirFd, temporary, 0);
        close(dirFd);
        return false;
    }
    close(dirFd);
    return true;
}

void rememberChoices(const RememberedChoices& choices) {
    const std::string path = choicesPath(std::getenv);
    std::string error;
    // A file that could not be read or parsed compares as no choices, so it is replaced once there
    // is a choice to keep. The warning is dropped, as saveChoices reports its own error.
    if (path.empty() || loadChoices(path, error) == choices)
        return;
    if (!saveChoices(path, choices, error))
        std::fprintf(stderr, "kelvinos2: cannot remember the choices: %s\n", error.c_str());
}

}  // namespace window
