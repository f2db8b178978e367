/*
 * Finds the show's picture files and makes their folder the current directory. picturePaths works
 * out one path per picture, and enterDataDir changes into the folder. If a picture is not a
 * regular file or is spelled in another case, it moves on to a temporary directory of symbolic
 * links that carry the expected names. Paths are made absolute before any chdir, since a relative
 * one would point elsewhere afterwards.
 */
#include "frontends/common/data_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "frontends/common/file_output.h"

namespace frontend {

namespace {

bool isOtherThanAFile(const std::string& path) {
    // stat follows links, so a link to a regular file counts as a file. A path that cannot be
    // examined, such as a missing one, gives false.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

std::string dataDirEntered;

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal would otherwise read past a shorter b. The
    // casts matter too: toupper is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// A private directory with a link, under the show's name, to each picture of
// `dir` that is a regular file (or that the show is to find unreadable
// itself), and none to the rest.
bool enterPicturesThatAreFiles(const std::string& dir, const std::vector<std::string>& pictures,
                               std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelvinos2-pictures-XXXXXX";
    // mkdtemp writes the final name over the X's in place, so name is the real path from here on.
    if (!mkdtemp(name.data())) {
        error = "cannot make a directory for the pictures in " + dir + ": " + std::strerror(errno);
        return false;
    }
    // Registered before the links are made, so a failure below still leaves the directory to be
    // removed at exit.
    removeAtExit(name);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const std::string& picture = pictures[i];
        if (isOtherThanAFile(picture))
            continue;
        // pictures runs in the order of PICTURE_NAMES, so i pairs them: a file kelv2.pcx gets a
        // link named KELV2.PCX.
        const std::string link = name + "/" + PICTURE_NAMES[i];
        if (symlink(picture.c_str(), link.c_str()) != 0) {
            error = "cannot link " + picture + ": " + std::strerror(errno);
            return false;
        }
    }
    if (chdir(name.c_str()) != 0) {
        error = "cannot use the picture directory " + dir + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

std::string defaultDataDir() {
    std::error_code ignored;
    const std::filesystem::path executable =
        std::filesystem::read_symlink("/proc/self/exe", ignored);
    if (!executable.empty()) {
        // Two parents up from the executable: /usr/bin/program gives /usr. Only SCEN2.PCX is
        // looked for there.
        const std::filesystem::path installed =
            executable.parent_path().parent_path() / KELVINOS_INSTALLED_DATA_DIR;
        if (std::filesystem::exists(installed / "SCEN2.PCX", ignored))
            return installed.string();
    }
    return KELVINOS_BUILD_DATA_DIR;
}

std::vector<std::string> picturePaths(const std::string& dir) {
    std::error_code ignored;
    std::filesystem::path folder = std::filesystem::absolute(dir, ignored);
    if (folder.empty())
        folder = dir;
    std::vector<std::string> paths;
    for (const char* name : PICTURE_NAMES) {
        std::filesystem::path path = folder / name;
        // symlink_status does not follow links, so a dangling link with the exact name still
        // counts as present and no other spelling is sought.
        if (std::filesystem::symlink_status(path, ignored).type() ==
            std::filesystem::file_type::not_found) {
            // The first match in directory order wins, and that order is unspecified. With no
            // match, path keeps the exact name.
            for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
                if (sameIgnoringCase(entry.path().filename().string(), name)) {
                    path = entry.path();
                    break;
                }
            }
        }
        paths.push_back(path.string());
    }
    return paths;
}

bool enterDataDir(const std::string& dir, std::string& error) {
    const std::vector<std::string> pictures = picturePaths(dir);
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(dir, ignored);
    if (chdir(dir.c_str()) != 0) {
        error = "cannot use the picture directory " + dir + ": " + std::strerror(errno);
        return false;
    }
    // This stays the folder asked for, even when the process ends up in the directory of links.
    dataDirEntered = absolute.empty() ? dir : absolute.lexically_normal().string();
    for (size_t i = 0; i < pictures.size(); ++i) {
        const bool namedOtherwise =
            std::filesystem::path(pictures[i]).filename() != PICTURE_NAMES[i];
        if (isOtherThanAFile(pictures[i]) || namedOtherwise)
            return enterPicturesThatAreFiles(dir, pictures, error);
    }
    return true;
}

const std::string& enteredDataDir() {
    return dataDirEntered;
}

}  // namespace frontend
