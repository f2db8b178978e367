// Output files that never appear half-written under the name the user asked for.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace frontend {

// Writes `bytes` to a temporary file beside `path`, then renames it to `path`.
// On failure nothing is left under either name, and `error` says why.
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error);

// The temporary name used for `path` while it is being written.
std::string temporaryNameFor(const std::string& path);

// Whether a file can be created at `path` (its directory exists and is
// writable): tries its temporary name and removes it again.
bool canCreateFile(const std::string& path, std::string& error);

// The temporary name of an output that something writes over time (this
// process or a child), renamed to the asked-for name by commit(). Until then
// nothing appears under that name; discard(), destruction and a process exit
// through std::exit (however deep) remove the temporary file.
class TemporaryOutput {
  public:
    explicit TemporaryOutput(std::string path);
    ~TemporaryOutput() { discard(); }
    TemporaryOutput(const TemporaryOutput&) = delete;
    TemporaryOutput& operator=(const TemporaryOutput&) = delete;

    const std::string& path() const { return path_; }
    const std::string& temporaryPath() const { return temporary_; }

    // Renames the temporary file to path(). On failure removes it and sets `error`.
    bool commit(std::string& error);
    void discard();

  private:
    std::string path_;
    std::string temporary_;
    bool pending_ = true;
};

// A file streamed through stdio under its temporary name.
class AtomicOutputFile {
  public:
    explicit AtomicOutputFile(std::string path) : output_(std::move(path)) {}
    ~AtomicOutputFile() { discard(); }

    // Creates the temporary file; on failure sets `error`.
    bool open(std::string& error);
    FILE* file() const { return file_; }
    const std::string& path() const { return output_.path(); }

    // Flushes and closes the file and gives it its name. Any write that failed
    // on the way (a full disk) shows here: then nothing is left and `error` says why.
    bool commit(std::string& error);
    void discard();

  private:
    TemporaryOutput output_;
    FILE* file_ = nullptr;
};

}  // namespace frontend
