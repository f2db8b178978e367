// Output files that never appear half-written under the name the user asked
// for, and that never replace what is not a file.
//
// An output's name is looked up one part at a time, each folder held open by
// a descriptor, so that no part can be swapped for something else once it
// was looked at. A link is followed to what it names, except one that another
// user made in a folder that others can write (who made it may point it at
// anything of ours). A name that does not exist yet, or names a regular file,
// is written through a temporary file beside it (created exclusively in the
// folder held open) and renamed over it once complete. A name that exists and
// is something else, a device or a FIFO, is written into directly through the
// descriptor of the very node that was checked: it is never replaced.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace frontend {

// A file descriptor, closed when the last copy of its handle goes.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};
using SharedDescriptor = std::shared_ptr<const Descriptor>;

// Where an output's bytes go once links are followed.
struct OutputTarget {
    SharedDescriptor folder;  // the folder it is in, held open
    std::string name;         // its last part, in `folder`
    SharedDescriptor node;    // what stands there (O_PATH), when it exists
    bool exists = false;      // then `device` and `inode` tell which file it is
    bool direct = false;      // an existing device or FIFO, written into as it is
    bool nullDevice = false;
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    dev_t folderDevice = 0;  // which folder `folder` is
    ino_t folderInode = 0;
};

// Follows `path` to where its output goes, holding its folder open. Fails,
// saying why, for a directory, a link to nothing and a link that another user
// made in a folder others can write, at any part of the path.
bool resolveOutput(const std::string& path, OutputTarget& target, std::string& error);
// The same for a folder that an output goes into (it may be missing).
bool resolveOutputFolder(const std::string& path, OutputTarget& target, std::string& error);

// Whether two resolved outputs (or an output and an input) are the same file.
bool sameFile(const OutputTarget& a, const OutputTarget& b);

// Waits until the pipe or FIFO `fd` has room for a write of PIPE_BUF bytes;
// false once the show was stopped and the reader has taken nothing for a
// while since, so that it cannot hold the stop up.
bool waitForReader(int fd);

// Opens what `target` found, a device or a FIFO, for writing, without looking
// its name up again; a FIFO once it has a reader. -1 with errno set on failure
// (EINTR once the show was stopped while it waited).
int openExistingNode(const OutputTarget& target);

// The process's file creation mask, as a new file or folder gets it.
mode_t currentUmask();

// Names removed (with what they hold) if the process exits through std::exit
// (a failing start of the show, however deep) before their owners are done
// with them. The name `name` in the folder `folder`, or a path. Thread-safe.
void removeAtExit(const SharedDescriptor& folder, const std::string& name);
void keepAtExit(const SharedDescriptor& folder, const std::string& name);
void removeAtExit(const std::string& path);
void keepAtExit(const std::string& path);
// Removes `name` in `folder` and, for a folder, everything in it.
void removeTree(int folder, const std::string& name);
// A new private folder (0700) in `folder`, named PREFIX + six random letters; its name, or "".
std::string makePrivateFolder(int folder, const std::string& prefix, int& error);
// Six letters no other process can guess.
std::string randomSuffix();

// Outputs published together. Once held, a commit only readies its output:
// publishHeld() then gives every ready output its name, one after another,
// with the stop signals blocked so that none can come between the first and
// the last; discardHeld() removes them all. A run that fails or is stopped
// before it publishes leaves every name as it was.
void holdPublishing();
// Gives `publish` its turn now, or (while held) once all are ready.
bool publishOrHold(std::function<bool(std::string&)> publish, std::function<void()> discard,
                   std::string& error);
bool publishHeld(std::string& error);
void discardHeld();

// An output written through a file descriptor, opened close-on-exec.
class OutputFile {
  public:
    explicit OutputFile(std::string path) : path_(std::move(path)) {}
    ~OutputFile() { discard(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file, or opens the device; on failure sets `error`.
    bool open(std::string& error);
    int fd() const { return fd_; }
    // The name as given, for messages.
    const std::string& path() const { return path_; }
    const OutputTarget& target() const { return target_; }
    // Whether it is written into a device or FIFO directly.
    bool direct() const { return target_.direct; }
    // Writes all of `bytes`, through interrupted and short writes (into a
    // FIFO, as its reader makes room); on failure sets `error`.
    bool write(const uint8_t* bytes, size_t size, std::string& error);

    // Closes the file and gives it its name (see holdPublishing). A write that
    // failed on the way (a full disk) shows here: then nothing is left and
    // `error` says why.
    bool commit(std::string& error);
    // The same, never held: for a file that is a part of something larger.
    bool commitNow(std::string& error);
    void discard();

  private:
    bool closeWritten(std::string& error);

    std::string path_;
    OutputTarget target_;
    std::string temporary_;  // its name in the target's folder, while pending
    int fd_ = -1;
    bool opened_ = false;
    bool pending_ = false;  // a temporary file that is still ours to remove
};

// An output streamed through stdio.
class AtomicOutputFile {
  public:
    explicit AtomicOutputFile(std::string path) : output_(std::move(path)) {}
    ~AtomicOutputFile() { discard(); }

    bool open(std::string& error);
    FILE* file() const { return file_; }
    const std::string& path() const { return output_.path(); }

    // Flushes and closes the file, then as OutputFile::commit.
    bool commit(std::string& error);
    void discard();

  private:
    OutputFile output_;
    FILE* file_ = nullptr;
    std::string writeError_;  // the stream's first failed write, as OutputFile says it
};

// `bytes` as the new file `name` in the private folder `folder`.
bool writeNewFileIn(int folder, const std::string& name, const std::vector<uint8_t>& bytes,
                    std::string& error, const std::string& shownName);

// `bytes` as the whole of the file `path`, complete or not at all (never held).
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error);

}  // namespace frontend
