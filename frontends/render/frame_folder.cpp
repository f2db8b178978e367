#include "frontends/render/frame_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "frontends/common/file_output.h"

namespace render {

namespace {

namespace fs = std::filesystem;

std::string failure(const std::string& path, int error) {
    return path + ": " + std::strerror(error);
}

std::vector<std::string> framesIn(const std::string& directory) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error)) {
        const std::string name = entry.path().filename().string();
        if (isFrameName(name))
            names.push_back(name);
    }
    return names;
}

}  // namespace

bool isFrameName(const std::string& name) {
    return name.size() > 10 && name.rfind("frame-", 0) == 0 &&
           name.compare(name.size() - 4, 4, ".png") == 0;
}

FrameFolder::FrameFolder(std::string directory, bool replace)
    : directory_(std::move(directory)), replace_(replace) {
    // "frames/" names the folder "frames": its temporary twin goes beside it, not inside.
    while (directory_.size() > 1 && directory_.back() == '/')
        directory_.pop_back();
}

bool FrameFolder::makeTemporary(const std::string& parent, std::string& error) {
    const std::string name = fs::path(directory_).filename().string();
    std::string pattern = parent + "/." + (name.empty() ? "frames" : name) + ".part-XXXXXX";
    // Private until it is moved into place: nobody else can plant anything in it.
    if (!mkdtemp(pattern.data())) {
        error = failure(directory_, errno);
        return false;
    }
    temporary_ = pattern;
    frontend::removeAtExit(temporary_);
    return true;
}

bool FrameFolder::open(std::string& error) {
    if (frontend::plantedByAnotherUser(directory_)) {
        error = directory_ +
                ": a symbolic link that another user made in a shared folder; it is not "
                "followed";
        return false;
    }
    struct stat info {};
    if (stat(directory_.c_str(), &info) != 0) {
        const int statErrno = errno;
        struct stat link {};
        if (statErrno == ENOENT && lstat(directory_.c_str(), &link) == 0) {
            error = directory_ + ": a symbolic link to nothing";
            return false;
        }
        if (statErrno != ENOENT) {
            error = failure(directory_, statErrno);
            return false;
        }
        // Made at the end: the temporary folder is renamed to it.
        exists_ = false;
        const fs::path parent = fs::path(directory_).parent_path();
        return makeTemporary(parent.empty() ? "." : parent.string(), error);
    }
    if (!S_ISDIR(info.st_mode)) {
        error = failure(directory_, ENOTDIR);
        return false;
    }
    exists_ = true;
    if (!replace_ && !framesIn(directory_).empty()) {
        error = directory_ +
                " holds frames already (frame-*.png); give --overwrite to replace them, or "
                "choose an empty folder";
        return false;
    }
    // Beside the folder where that is on the same file system and writable;
    // else inside it (a folder at the top of a file system, or in one that
    // cannot be written, as "." often is in a home directory).
    std::error_code ignored;
    const fs::path real = fs::canonical(directory_, ignored);
    if (!real.empty() && real.has_parent_path() && real != real.root_path()) {
        struct stat parentInfo {};
        const std::string parent = real.parent_path().string();
        std::string besideError;
        if (stat(parent.c_str(), &parentInfo) == 0 && parentInfo.st_dev == info.st_dev &&
            access(parent.c_str(), W_OK) == 0 && makeTemporary(parent, besideError)) {
            return true;
        }
    }
    return makeTemporary(real.empty() ? directory_ : real.string(), error);
}

bool FrameFolder::commit(std::string& error) {
    if (temporary_.empty())
        return false;
    // A plain new folder's mode, now that it is complete.
    if (!exists_) {
        chmod(temporary_.c_str(), 0777 & ~frontend::currentUmask());
        if (std::rename(temporary_.c_str(), directory_.c_str()) != 0) {
            error = failure(directory_, errno);
            discard();
            return false;
        }
        frontend::keepAtExit(temporary_);
        temporary_.clear();
        return true;
    }
    if (replace_) {
        for (const std::string& name : framesIn(directory_)) {
            const std::string old = directory_ + "/" + name;
            if (::unlink(old.c_str()) != 0 && errno != ENOENT) {
                error = failure(old, errno);
                discard();
                return false;
            }
        }
    }
    std::vector<std::string> moved;
    for (const std::string& name : framesIn(temporary_)) {
        const std::string to = directory_ + "/" + name;
        if (std::rename((temporary_ + "/" + name).c_str(), to.c_str()) != 0) {
            error = failure(to, errno);
            // Not half a sequence either.
            for (const std::string& done : moved)
                ::unlink(done.c_str());
            discard();
            return false;
        }
        moved.push_back(to);
    }
    discard();
    return true;
}

void FrameFolder::discard() {
    if (temporary_.empty())
        return;
    std::error_code ignored;
    fs::remove_all(temporary_, ignored);
    frontend::keepAtExit(temporary_);
    temporary_.clear();
}

}  // namespace render
