#include "frontends/common/file_output.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

#include "frontends/common/exit_path.h"
#include "platform/emulated/emulator.h"

namespace frontend {

namespace {

// How often a wait for a FIFO's reader looks whether the show was stopped,
// and how long a reader may take nothing after a stop before it is given up on.
constexpr int FIFO_CHECK_MS = 20;
constexpr int AFTER_STOP_MS = 1000;
// What a stream gathers before it writes.
constexpr size_t STREAM_BUFFER = 1 << 16;

// Names still pending, removed if the process exits through std::exit before
// their owners keep or remove them. Files may be written on several threads.
// Never destroyed, so that it outlives every static destructor.
struct Pending {
    std::mutex mutex;
    std::vector<std::string> names;
};

Pending& pending() {
    static auto* pending = new Pending;
    return *pending;
}

void removePendingNames() {
    std::lock_guard lock(pending().mutex);
    for (const std::string& name : pending().names) {
        std::error_code ignored;
        std::filesystem::remove_all(name, ignored);
    }
}

std::string failure(const std::string& path, int error) {
    return path + ": " + std::strerror(error);
}

// Six letters no other process can guess.
std::string randomSuffix() {
    static constexpr char LETTERS[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[6] = {};
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        static unsigned counter = 0;
        const unsigned seed = static_cast<unsigned>(getpid()) * 2654435761u + ++counter;
        for (size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>(seed >> (i * 5));
    }
    std::string suffix;
    for (unsigned char byte : bytes)
        suffix += LETTERS[byte % (sizeof LETTERS - 1)];
    return suffix;
}

// The name the kernel resolved an open descriptor to.
std::string pathOfDescriptor(int fd, const std::string& fallback) {
    char link[PATH_MAX];
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(proc.c_str(), link, sizeof link - 1);
    if (n > 0 && link[0] == '/')
        return std::string(link, static_cast<size_t>(n));
    char resolved[PATH_MAX];
    return realpath(fallback.c_str(), resolved) ? std::string(resolved) : fallback;
}

bool isNullDevice(const struct stat& info) {
    return S_ISCHR(info.st_mode) && major(info.st_rdev) == 1 && minor(info.st_rdev) == 3;
}

// A FIFO opens once it has a reader, which may take a while: a stop meanwhile
// ends the wait (EINTR), even one that comes just before it would begin.
int openFifo(const std::string& path) {
    for (;;) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        if (errno != ENXIO)
            return -1;
        if (pc::stopRequested()) {
            errno = EINTR;
            return -1;
        }
        usleep(FIFO_CHECK_MS * 1000);
    }
}

}  // namespace

bool waitForReader(int fd) {
    int waitedAfterStop = 0;
    for (;;) {
        pollfd ready = {fd, POLLOUT, 0};
        if (poll(&ready, 1, FIFO_CHECK_MS) > 0)
            return true;
        if (pc::stopRequested() && (waitedAfterStop += FIFO_CHECK_MS) >= AFTER_STOP_MS)
            return false;
    }
}

// The rule the kernel applies where fs.protected_symlinks is on.
bool plantedByAnotherUser(const std::string& path) {
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) || link.st_uid == geteuid())
        return false;
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0)
        return false;
    const bool shared = (info.st_mode & S_ISVTX) && (info.st_mode & S_IWOTH);
    return shared && link.st_uid != info.st_uid;
}

bool resolveOutput(const std::string& path, OutputTarget& target, std::string& error) {
    target = OutputTarget{};
    if (path.empty()) {
        error = "an output needs a name";
        return false;
    }
    if (plantedByAnotherUser(path)) {
        error = path +
                ": a symbolic link that another user made in a shared folder; it is not "
                "followed";
        return false;
    }
    const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) {
        const int openErrno = errno;
        struct stat link {};
        if (openErrno == ENOENT && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            error = path + ": a symbolic link to nothing";
            return false;
        }
        if (openErrno != ENOENT) {
            error = failure(path, openErrno);
            return false;
        }
        // Absolute, so that a change of directory meanwhile (into the
        // pictures') does not move it.
        std::error_code ignored;
        const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
        target.path = absolute.empty() ? path : absolute.string();
        return true;
    }
    struct stat info {};
    const bool known = fstat(fd, &info) == 0;
    const int statErrno = errno;
    target.path = pathOfDescriptor(fd, path);
    ::close(fd);
    if (!known) {
        error = failure(path, statErrno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        error = failure(path, EISDIR);
        return false;
    }
    target.exists = true;
    target.direct = !S_ISREG(info.st_mode);
    target.nullDevice = isNullDevice(info);
    target.device = info.st_dev;
    target.inode = info.st_ino;
    target.mode = info.st_mode;
    return true;
}

bool sameFile(const OutputTarget& a, const OutputTarget& b) {
    if (a.exists != b.exists)
        return false;
    if (a.exists)
        return a.device == b.device && a.inode == b.inode;
    std::error_code ignored;
    const auto canonical = [&](const std::string& path) {
        const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
        return std::filesystem::weakly_canonical(absolute, ignored).lexically_normal();
    };
    return canonical(a.path) == canonical(b.path);
}

mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    }
    // Without /proc: reading the mask means setting it for a moment.
    const mode_t mask = umask(022);
    umask(mask);
    return mask;
}

void removeAtExit(const std::string& path) {
    static const bool registered = [] {
        onExit(ExitStep::RemoveUnfinished, removePendingNames);
        return true;
    }();
    (void)registered;
    std::lock_guard lock(pending().mutex);
    pending().names.push_back(path);
}

void keepAtExit(const std::string& path) {
    std::lock_guard lock(pending().mutex);
    auto& names = pending().names;
    const auto found = std::find(names.begin(), names.end(), path);
    if (found != names.end())
        names.erase(found);
}

bool OutputFile::open(std::string& error) {
    if (!resolveOutput(path_, target_, error))
        return false;
    if (target_.direct) {
        fd_ = S_ISFIFO(target_.mode)
                  ? openFifo(target_.path)
                  : ::open(target_.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) {
            error = failure(path_, errno);
            return false;
        }
        written_ = target_.path;
        return true;
    }
    // Beside the target, hidden: "DIR/.NAME.part-XXXXXX".
    const size_t slash = target_.path.find_last_of('/');
    const std::string prefix =
        slash == std::string::npos
            ? "." + target_.path
            : target_.path.substr(0, slash + 1) + "." + target_.path.substr(slash + 1);
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        written_ = prefix + ".part-" + randomSuffix();
        // Never through a link, never over a name that exists: a plain new file
        // with the mode the process gives new files.
        fd_ = ::open(written_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) {
            error = failure(path_, errno);
            return false;
        }
    }
    if (fd_ < 0) {
        error = failure(path_, EEXIST);
        return false;
    }
    pending_ = true;
    removeAtExit(written_);
    // A file that is replaced keeps its permissions, as when it is rewritten in place.
    if (target_.exists)
        fchmod(fd_, target_.mode & 0777);
    return true;
}

bool OutputFile::write(const uint8_t* bytes, size_t size, std::string& error) {
    const bool fifo = target_.direct && S_ISFIFO(target_.mode);
    while (size > 0) {
        size_t chunk = size;
        if (fifo) {
            // No more than the reader has room for, so that no write waits
            // where a stop could not end it.
            if (!waitForReader(fd_)) {
                error = failure(path_, EINTR);
                return false;
            }
            chunk = std::min<size_t>(size, PIPE_BUF);
        }
        const ssize_t n = ::write(fd_, bytes, chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = failure(path_, n < 0 ? errno : ENOSPC);
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void OutputFile::closeDescriptor() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool OutputFile::commit(std::string& error) {
    const bool closed = fd_ < 0 || ::close(fd_) == 0;
    const int closeErrno = errno;
    fd_ = -1;
    if (!closed) {
        error = failure(path_, closeErrno);
        discard();
        return false;
    }
    if (!pending_)
        return !written_.empty();
    if (std::rename(written_.c_str(), target_.path.c_str()) != 0) {
        error = failure(path_, errno);
        discard();
        return false;
    }
    pending_ = false;
    keepAtExit(written_);
    return true;
}

void OutputFile::discard() {
    closeDescriptor();
    if (!pending_)
        return;
    pending_ = false;
    ::unlink(written_.c_str());
    keepAtExit(written_);
}

bool AtomicOutputFile::open(std::string& error) {
    if (!output_.open(error))
        return false;
    // The stream writes through OutputFile::write, so that a FIFO's reader
    // that takes nothing cannot hold up a stop.
    cookie_io_functions_t io = {};
    io.write = [](void* cookie, const char* bytes, size_t size) -> ssize_t {
        auto* self = static_cast<AtomicOutputFile*>(cookie);
        if (!self->output_.write(reinterpret_cast<const uint8_t*>(bytes), size,
                                 self->writeError_)) {
            return -1;
        }
        return static_cast<ssize_t>(size);
    };
    file_ = fopencookie(this, "wb", io);
    if (!file_) {
        error = failure(output_.path(), errno);
        output_.discard();
        return false;
    }
    std::setvbuf(file_, nullptr, _IOFBF, STREAM_BUFFER);
    return true;
}

bool AtomicOutputFile::commit(std::string& error) {
    if (!file_)
        return false;
    const bool written = std::fflush(file_) == 0 && !std::ferror(file_);
    const int writeErrno = errno;
    std::fclose(file_);
    file_ = nullptr;
    if (!written) {
        error = writeError_.empty() ? failure(output_.path(), writeErrno) : writeError_;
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

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error) {
    OutputFile output(path);
    if (!output.open(error))
        return false;
    return output.write(bytes.data(), bytes.size(), error) && output.commit(error);
}

}  // namespace frontend
