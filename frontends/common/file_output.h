// Output files that never appear half-written under the name the user asked
// for, and that never replace what is not a file.
//
// A name that does not exist yet, or names a regular file, is written through
// a temporary file beside it (created exclusively, never through a link that
// someone else planted) and renamed over it once complete. A name that exists
// and is something else, a device or a FIFO, is written into directly: it is
// never replaced. A symbolic link is followed to what it names.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace frontend {

// Where an output's bytes go once symbolic links are followed.
struct OutputTarget {
    std::string path;     // the name that gets the output
    bool exists = false;  // then `device` and `inode` tell which file it is
    bool direct = false;  // an existing device or FIFO, written into as it is
    bool nullDevice = false;
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
};

// Whether `path` is a link in a world-writable sticky folder (/tmp) that
// neither this user nor the folder's owner made: whoever made it may point
// it at anything of ours, so it is not followed.
bool plantedByAnotherUser(const std::string& path);

// Follows `path` to where its output goes. Fails, saying why, for a directory
// and for a link to nothing.
bool resolveOutput(const std::string& path, OutputTarget& target, std::string& error);

// Whether two resolved outputs (or an output and an input) are the same file.
bool sameFile(const OutputTarget& a, const OutputTarget& b);

// Waits until the pipe or FIFO `fd` has room for a write of PIPE_BUF bytes;
// false once the show was stopped and the reader has taken nothing for a
// while since, so that it cannot hold the stop up.
bool waitForReader(int fd);

// The process's file creation mask, as a new file or folder gets it.
mode_t currentUmask();

// Names removed (with what they hold) if the process exits through std::exit
// (a failing start of the show, however deep) before their owners are done
// with them. Thread-safe.
void removeAtExit(const std::string& path);
void keepAtExit(const std::string& path);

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
    // The name being written now: the temporary file, or the device itself.
    const std::string& writtenPath() const { return written_; }
    // Writes all of `bytes`, through interrupted and short writes (into a
    // FIFO, as its reader makes room); on failure sets `error`.
    bool write(const uint8_t* bytes, size_t size, std::string& error);
    // Closes this process's descriptor, for an output a child process writes by name.
    void closeDescriptor();

    // Closes the file and gives it its name. A write that failed on the way
    // (a full disk) shows here: then nothing is left and `error` says why.
    bool commit(std::string& error);
    void discard();

  private:
    std::string path_;
    OutputTarget target_;
    std::string written_;
    int fd_ = -1;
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

// `bytes` as the whole of the file `path`, complete or not at all.
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error);

}  // namespace frontend
