/*
 * Publishes a folder of frames in one step at the end. Opening resolves the target and makes a
 * private temporary folder, beside the target or inside it; the caller writes its frames there.
 * Committing hands that folder over to a publish and a remove function, which either rename the
 * whole folder or move its frames one by one. Until then the object owns the temporary folder, and
 * discarding deletes it. The folder is also registered for removal at exit, and each path that
 * removes or renames it cancels that registration.
 */
#include "frontends/render/frame_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace render {

namespace {

using frontend::SharedDescriptor;

std::string failure(const std::string& path, int error) {
    return path + ": " + std::strerror(error);
}

std::vector<std::string> framesIn(int folder) {
    std::vector<std::string> names;
    // Opened anew through ".", because closedir() closes the descriptor it was given and the
    // caller's must stay open. The listing also gets a read position of its own.
    const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listed >= 0 ? fdopendir(listed) : nullptr;
    if (!entries) {
        // fdopendir() takes over the descriptor only when it succeeds, so after a failure it is
        // still to be closed here.
        if (listed >= 0)
            close(listed);
        return names;
    }
    while (const dirent* entry = readdir(entries)) {
        if (isFrameName(entry->d_name))
            names.emplace_back(entry->d_name);
    }
    closedir(entries);
    return names;
}

// The result is never a null pointer: a failed open shows as a negative descriptor inside it,
// which callers test at once while errno still holds the reason. O_NOFOLLOW refuses a symbolic
// link under that name.
SharedDescriptor openFolder(int parent, const std::string& name) {
    return std::make_shared<const frontend::Descriptor>(
        openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

}  // namespace

bool isFrameName(const std::string& name) {
    // The prefix and the suffix take 6 + 4 = 10 characters, so something must stand between them:
    // "frame-1.png" passes, "frame-.png" does not.
    return name.size() > 10 && name.rfind("frame-", 0) == 0 &&
           name.compare(name.size() - 4, 4, ".png") == 0;
}

FrameFolder::FrameFolder(std::string directory, bool replace)
    : directory_(std::move(directory)), replace_(replace) {
    // "frames/" names the folder "frames": its temporary twin goes beside it, not inside.
    while (directory_.size() > 1 && directory_.back() == '/')
        directory_.pop_back();
}

bool FrameFolder::makeTemporary(const SharedDescriptor& parent, std::string& error) {
    // Private until it is moved into place: nobody else can plant anything in it.
    int made = 0;
    const std::string name =
        frontend::makePrivateFolder(parent->get(), "." + target_.name + ".part-", made);
    if (name.empty()) {
        error = failure(directory_, made);
        return false;
    }
    temporaryParent_ = parent;
    temporaryName_ = name;
    // Registered before the folder is opened, so that an exit from here on still removes it. The
    // members are set by now too, which lets discard() clean up if the open fails.
    frontend::removeAtExit(parent, name);
    temporary_ = openFolder(parent->get(), name);
    if (temporary_->get() < 0) {
        error = failure(directory_, errno);
        discard();
        return false;
    }
    return true;
}

bool FrameFolder::open(std::string& error) {
    if (!frontend::resolveOutputFolder(directory_, target_, error))
        return false;
    // Made at the end: the temporary folder is renamed to it.
    if (!target_.exists)
        return makeTemporary(target_.folder, error);
    folder_ = openFolder(target_.node->get(), ".");
    if (folder_->get() < 0) {
        error = failure(directory_, errno);
        return false;
    }
    if (!replace_ && !framesIn(folder_->get()).empty()) {
        error = directory_ +
                " holds frames already (frame-*.png); give --overwrite to replace them, or "
                "choose an empty folder";
        return false;
    }
    // Beside the folder where that is on the same file system and writable;
    // else inside it (a folder at the top of a file system, or in one that
    // cannot be written, as "." often is in a home directory).
    struct stat parent {};
    // Kept apart from the caller's error: failing beside the folder is not final, as the attempt
    // inside it follows.
    std::string besideError;
    // A rename cannot cross file systems, hence the device comparison. Equal inodes mean that the
    // folder is its own parent, as the root is.
    if (fstat(target_.folder->get(), &parent) == 0 && parent.st_dev == target_.device &&
        target_.folderInode != target_.inode &&
        faccessat(target_.folder->get(), ".", W_OK, 0) == 0 &&
        makeTemporary(target_.folder, besideError)) {
        return true;
    }
    return makeTemporary(folder_, error);
}

bool FrameFolder::commit(std::string& error) {
    if (!temporary_)
        return false;
    // The temporary folder is the publication's now.
    const SharedDescriptor parent = temporaryParent_;
    // Copies for the functions below, which capture by value and so do not depend on this object
    // still existing. Clearing the members makes the destructor's discard() do nothing, leaving
    // the folder to them.
    const std::string name = temporaryName_;
    const SharedDescriptor temporary = temporary_;
    temporary_.reset();
    temporaryParent_.reset();
    auto remove = [parent, name] {
        frontend::removeTree(parent->get(), name);
        frontend::keepAtExit(parent, name);
    };
    const std::string shown = directory_;
    if (!target_.exists) {
        // A plain new folder's mode, now that it is complete; never over
        // anything that took the name meanwhile.
        const SharedDescriptor into = target_.folder;
        const std::string to = target_.name;
        // A umask of 022 gives 0755. The mode belongs to the folder, not its name, so it is set
        // before the rename makes the folder visible.
        fchmod(temporary->get(), 0777 & ~frontend::currentUmask());
        auto publish = [parent, name, into, to, shown, remove](std::string& failed) {
            // RENAME_NOREPLACE makes the call fail if the name exists by now, even as an empty
            // folder, which a plain rename would replace.
            if (renameat2(parent->get(), name.c_str(), into->get(), to.c_str(), RENAME_NOREPLACE) !=
                0) {
                failed = failure(shown, errno);
                remove();
                return false;
            }
            // The temporary name is gone after the rename, so nothing is left to remove at exit.
            frontend::keepAtExit(parent, name);
            return true;
        };
        return frontend::publishOrHold(publish, remove, error);
    }
    const SharedDescriptor folder = folder_;
    const bool replace = replace_;
    auto publish = [folder, temporary, replace, shown, remove](std::string& failed) {
        if (replace) {
            for (const std::string& old : framesIn(folder->get())) {
                // A frame that has vanished since the listing counts as removed; any other failure
                // stops before a new frame is moved in.
                if (unlinkat(folder->get(), old.c_str(), 0) != 0 && errno != ENOENT) {
                    failed = failure(shown + "/" + old, errno);
                    remove();
                    return false;
                }
            }
        }
        std::vector<std::string> moved;
        for (const std::string& frame : framesIn(temporary->get())) {
            if (renameat(temporary->get(), frame.c_str(), folder->get(), frame.c_str()) != 0) {
                failed = failure(shown + "/" + frame, errno);
                // Not half a sequence either.
                for (const std::string& done : moved)
                    unlinkat(folder->get(), done.c_str(), 0);
                remove();
                return false;
            }
            moved.push_back(frame);
        }
        // All frames have been moved out, so this clears away only the temporary folder and its
        // registration.
        remove();
        return true;
    };
    return frontend::publishOrHold(publish, remove, error);
}

void FrameFolder::discard() {
    // The parent is set only while this object owns a temporary folder, so a second call, or one
    // after commit(), does nothing.
    if (!temporaryParent_)
        return;
    temporary_.reset();
    frontend::removeTree(temporaryParent_->get(), temporaryName_);
    frontend::keepAtExit(temporaryParent_, temporaryName_);
    temporaryParent_.reset();
}

}  // namespace render
