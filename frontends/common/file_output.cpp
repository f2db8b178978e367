#include "frontends/common/file_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace frontend {

namespace {

// Temporary files still pending, removed if the process exits through std::exit
// (a failing start of the show) before their owners commit or discard them.
// Files may be written on several threads. Never destroyed, so that it
// outlives every static destructor.
struct Pending {
    std::mutex mutex;
    std::vector<std::string> names;
};

Pending& pending() {
    static auto* pending = new Pending;
    return *pending;
}

void removePendingTemporaries() {
    std::lock_guard lock(pending().mutex);
    for (const std::string& name : pending().names)
        std::remove(name.c_str());
}

void addPending(const std::string& name) {
    static const bool registered = std::atexit(removePendingTemporaries) == 0;
    (void)registered;
    std::lock_guard lock(pending().mutex);
    pending().names.push_back(name);
}

void dropPending(const std::string& name) {
    std::lock_guard lock(pending().mutex);
    auto& names = pending().names;
    const auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end())
        names.erase(found);
}

}  // namespace

std::string temporaryNameFor(const std::string& path) {
    return path + ".part" + std::to_string(static_cast<long>(getpid()));
}

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error) {
    AtomicOutputFile output(path);
    if (!output.open(error))
        return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), output.file()) != bytes.size()) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return output.commit(error);
}

bool canCreateFile(const std::string& path, std::string& error) {
    const std::string temporary = temporaryNameFor(path);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(temporary.c_str());
    return true;
}

TemporaryOutput::TemporaryOutput(std::string path)
    : path_(std::move(path)), temporary_(temporaryNameFor(path_)) {
    addPending(temporary_);
}

bool TemporaryOutput::commit(std::string& error) {
    if (!pending_)
        return false;
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        error = path_ + ": " + std::strerror(errno);
        discard();
        return false;
    }
    pending_ = false;
    dropPending(temporary_);
    return true;
}

void TemporaryOutput::discard() {
    if (!pending_)
        return;
    pending_ = false;
    std::remove(temporary_.c_str());
    dropPending(temporary_);
}

bool AtomicOutputFile::open(std::string& error) {
    file_ = std::fopen(output_.temporaryPath().c_str(), "wb");
    if (!file_) {
        error = output_.path() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool AtomicOutputFile::commit(std::string& error) {
    if (!file_)
        return false;
    const bool written = std::fflush(file_) == 0 && !std::ferror(file_);
    const int writeErrno = errno;
    const bool closed = std::fclose(file_) == 0;
    const int closeErrno = errno;
    file_ = nullptr;
    if (!written || !closed) {
        error = output_.path() + ": " + std::strerror(!written ? writeErrno : closeErrno);
        output_.discard();
        return false;
    }
    return output_.commit(error);
}

void AtomicOutputFile::discard() {
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    output_.discard();
}

}  // namespace frontend
