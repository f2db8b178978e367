#include "frontends/common/file_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "frontends/common/exit_path.h"
#include "frontends/common/stop_signals.h"
#include "platform/emulated/emulator.h"

namespace frontend {

namespace {

// How often a wait for a FIFO's reader looks whether the show was stopped,
// and how long a reader may take nothing after a stop before it is given up on.
constexpr int FIFO_CHECK_MS = 20;
constexpr int AFTER_STOP_MS = 1000;
// What a stream gathers before it writes.
constexpr size_t STREAM_BUFFER = 1 << 16;
// As the kernel's own limit on links followed in one lookup.
constexpr int MAX_LINKS = 40;

// Names still pending, removed if the process exits through std::exit before
// their owners keep or remove them. Files may be written on several threads.
// Never destroyed, so that it outlives every static destructor.
struct PendingName {
    SharedDescriptor folder;  // null: `name` is a path
    std::string name;
};
struct Pending {
    std::mutex mutex;
    std::vector<PendingName> names;
};

Pending& pending() {
    static auto* pending = new Pending;
    return *pending;
}

void removePendingNames() {
    std::lock_guard lock(pending().mutex);
    for (const PendingName& entry : pending().names) {
        if (entry.folder) {
            removeTree(entry.folder->get(), entry.name);
        } else {
            std::error_code ignored;
            std::filesystem::remove_all(entry.name, ignored);
        }
    }
    pending().names.clear();
}

void registerAtExit(PendingName entry) {
    static const bool registered = [] {
        onExit(ExitStep::RemoveUnfinished, removePendingNames);
        return true;
    }();
    (void)registered;
    std::lock_guard lock(pending().mutex);
    pending().names.push_back(std::move(entry));
}

void unregisterAtExit(const SharedDescriptor& folder, const std::string& name) {
    std::lock_guard lock(pending().mutex);
    auto& names = pending().names;
    const auto found = std::find_if(names.begin(), names.end(), [&](const PendingName& entry) {
        return entry.folder == folder && entry.name == name;
    });
    if (found != names.end())
        names.erase(found);
}

// Outputs ready and waiting for their names (see holdPublishing).
struct Held {
    std::mutex mutex;
    bool holding = false;
    std::vector<std::pair<std::function<bool(std::string&)>, std::function<void()>>> ready;
};

Held& held() {
    static auto* held = new Held;
    return *held;
}

std::string failure(const std::string& path, int error) {
    return path + ": " + std::strerror(error);
}

// The name the kernel resolved an open descriptor to.
std::string pathOfDescriptor(int fd) {
    char link[PATH_MAX];
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(proc.c_str(), link, sizeof link - 1);
    if (n > 0 && link[0] == '/')
        return std::string(link, static_cast<size_t>(n));
    return "";
}

bool isNullDevice(const struct stat& info) {
    return S_ISCHR(info.st_mode) && major(info.st_rdev) == 1 && minor(info.st_rdev) == 3;
}

// Whether someone other than this user (or root, who can anyway) may change
// what a folder holds.
bool othersMayWrite(const struct stat& folder) {
    if (folder.st_mode & (S_IWOTH | S_IWGRP))
        return true;
    return folder.st_uid != geteuid() && folder.st_uid != 0 && (folder.st_mode & S_IWUSR);
}

SharedDescriptor share(int fd) {
    return std::make_shared<const Descriptor>(fd);
}

// The parts of a path, last first, for taking from the back.
void pushParts(std::vector<std::string>& todo, const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    // A trailing slash names a folder, as "." after it does.
    if (!path.empty() && path.back() == '/')
        parts.back() = ".";
    todo.insert(todo.end(), parts.rbegin(), parts.rend());
}

bool onlyHere(const std::vector<std::string>& todo) {
    return std::all_of(todo.begin(), todo.end(),
                       [](const std::string& part) { return part.empty() || part == "."; });
}

enum class Want { File, Folder };

// Looks `path` up one part at a time, each folder held by a descriptor and
// each part opened without following it: a link is read through the
// descriptor of the link that was checked and followed by hand.
bool walk(const std::string& path, Want want, OutputTarget& target, std::string& error) {
    target = OutputTarget{};
    if (path.empty()) {
        error = "an output needs a name";
        return false;
    }
    std::vector<std::string> todo;
    pushParts(todo, path);
    SharedDescriptor folder =
        share(::open(path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder->get() < 0) {
        error = failure(path, errno);
        return false;
    }
    int links = 0;
    bool lastIsLink = false;
    bool endsInFolder = true;  // the path ends with "." or "..": the folder held is the target
    while (!todo.empty()) {
        const std::string part = todo.back();
        todo.pop_back();
        if (part.empty() || part == ".")
            continue;
        const bool last = onlyHere(todo);
        if (part == "..") {
            folder = share(openat(folder->get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (folder->get() < 0) {
                error = failure(path, errno);
                return false;
            }
            endsInFolder = true;
            continue;
        }
        SharedDescriptor node =
            share(openat(folder->get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (node->get() < 0) {
            const int openErrno = errno;
            if (openErrno == ENOENT && last && lastIsLink) {
                error = path + ": a symbolic link to nothing";
                return false;
            }
            if (openErrno != ENOENT || !last) {
                error = failure(path, openErrno);
                return false;
            }
            target.folder = folder;
            target.name = part;
            endsInFolder = false;
            break;
        }
        struct stat info {};
        if (fstat(node->get(), &info) != 0) {
            error = failure(path, errno);
            return false;
        }
        if (S_ISLNK(info.st_mode)) {
            struct stat folderInfo {};
            fstat(folder->get(), &folderInfo);
            if (othersMayWrite(folderInfo) && info.st_uid != geteuid() && info.st_uid != 0) {
                error = path +
                        ": a symbolic link that another user made in a folder others can write; "
                        "it is not followed";
                return false;
            }
            if (++links > MAX_LINKS) {
                error = failure(path, ELOOP);
                return false;
            }
            char text[PATH_MAX];
            const ssize_t n = readlinkat(node->get(), "", text, sizeof text - 1);
            if (n <= 0) {
                error = failure(path, n < 0 ? errno : ENOENT);
                return false;
            }
            const std::string linked(text, static_cast<size_t>(n));
            struct statfs where {};
            if (linked[0] != '/' && fstatfs(folder->get(), &where) == 0 &&
                where.f_type == PROC_SUPER_MAGIC) {
                // A descriptor's own entry (/dev/stdout is one): a pipe or a
                // socket that has no name to follow, only the kernel's link.
                node = share(openat(folder->get(), part.c_str(), O_PATH | O_CLOEXEC));
                if (node->get() < 0 || fstat(node->get(), &info) != 0) {
                    error = failure(path, errno);
                    return false;
                }
            } else {
                lastIsLink = last;
                pushParts(todo, linked);
                if (linked[0] == '/')
                    folder = share(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                continue;
            }
        }
        if (!last) {
            if (!S_ISDIR(info.st_mode)) {
                error = failure(path, ENOTDIR);
                return false;
            }
            folder = node;
            endsInFolder = true;
            continue;
        }
        target.folder = folder;
        target.name = part;
        target.node = node;
        target.exists = true;
        target.device = info.st_dev;
        target.inode = info.st_ino;
        target.mode = info.st_mode;
        endsInFolder = false;
        break;
    }
    if (endsInFolder) {
        // "frames/." or "..": the folder held is what is named; its own
        // folder and name are found from it.
        if (want == Want::File) {
            error = failure(path, EISDIR);
            return false;
        }
        const std::string real = pathOfDescriptor(folder->get());
        const std::string name = std::filesystem::path(real).filename().string();
        if (name.empty()) {
            error = failure(path, EBUSY);
            return false;
        }
        struct stat info {};
        fstat(folder->get(), &info);
        target.node = folder;
        target.name = name;
        target.exists = true;
        target.device = info.st_dev;
        target.inode = info.st_ino;
        target.mode = info.st_mode;
        target.folder = share(openat(folder->get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (target.folder->get() < 0) {
            error = failure(path, errno);
            return false;
        }
    }
    struct stat folderInfo {};
    fstat(target.folder->get(), &folderInfo);
    target.folderDevice = folderInfo.st_dev;
    target.folderInode = folderInfo.st_ino;
    if (target.exists) {
        const bool isFolder = S_ISDIR(target.mode);
        if (want == Want::File && isFolder) {
            error = failure(path, EISDIR);
            return false;
        }
        if (want == Want::Folder && !isFolder) {
            error = failure(path, ENOTDIR);
            return false;
        }
        target.direct = !S_ISREG(target.mode) && !isFolder;
        struct stat info {};
        info.st_mode = target.mode;
        fstat(target.node->get(), &info);
        target.nullDevice = isNullDevice(info);
    }
    return true;
}

// Opens what an O_PATH descriptor holds, as the node it is and not by its name.
int reopen(const OutputTarget& target, int flags) {
    const std::string proc = "/proc/self/fd/" + std::to_string(target.node->get());
    int fd = ::open(proc.c_str(), flags);
    if (fd < 0 && errno == ENOENT) {
        // Without /proc: by its name in the folder held, and only if it is still the same node.
        fd = openat(target.folder->get(), target.name.c_str(), flags | O_NOFOLLOW);
    }
    if (fd < 0)
        return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || info.st_dev != target.device || info.st_ino != target.inode) {
        ::close(fd);
        errno = ESTALE;
        return -1;
    }
    return fd;
}

}  // namespace

Descriptor::~Descriptor() {
    if (fd_ >= 0)
        ::close(fd_);
}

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

bool waitForReader(int fd) {
    int waitedAfterStop = 0;
    for (;;) {
        pollfd ready = {fd, POLLOUT, 0};
        if (poll(&ready, 1, FIFO_CHECK_MS) > 0)
            return true;
        if (emulator::stopRequested() && (waitedAfterStop += FIFO_CHECK_MS) >= AFTER_STOP_MS)
            return false;
    }
}

bool resolveOutput(const std::string& path, OutputTarget& target, std::string& error) {
    return walk(path, Want::File, target, error);
}

bool resolveOutputFolder(const std::string& path, OutputTarget& target, std::string& error) {
    return walk(path, Want::Folder, target, error);
}

bool sameFile(const OutputTarget& a, const OutputTarget& b) {
    if (a.exists != b.exists)
        return false;
    if (a.exists)
        return a.device == b.device && a.inode == b.inode;
    return a.folderDevice == b.folderDevice && a.folderInode == b.folderInode && a.name == b.name;
}

// A FIFO opens once it has a reader, which may take a while: a stop meanwhile
// ends the wait (EINTR), even one that comes just before it would begin. The
// node checked is opened again and again, never its name.
int openExistingNode(const OutputTarget& target) {
    if (!S_ISFIFO(target.mode))
        return reopen(target, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    for (;;) {
        const int fd = reopen(target, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        if (errno != ENXIO)
            return -1;
        if (emulator::stopRequested()) {
            errno = EINTR;
            return -1;
        }
        usleep(FIFO_CHECK_MS * 1000);
    }
}

mode_t currentUmask() {
    // /proc/self/status is a few hundred bytes; "Umask:" is in its first lines.
    char status[4096];
    ssize_t length = -1;
    if (const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC); fd >= 0) {
        length = read(fd, status, sizeof status - 1);
        close(fd);
    }
    if (length > 0) {
        status[length] = '\0';
        for (const char* line = status; line != nullptr; line = std::strchr(line, '\n')) {
            if (*line == '\n')
                ++line;
            if (std::strncmp(line, "Umask:", 6) == 0)
                return static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8) & 0777);
        }
    }
    // Without /proc: reading the mask means setting it for a moment.
    const mode_t mask = umask(022);
    umask(mask);
    return mask;
}

void removeAtExit(const SharedDescriptor& folder, const std::string& name) {
    registerAtExit({folder, name});
}

void keepAtExit(const SharedDescriptor& folder, const std::string& name) {
    unregisterAtExit(folder, name);
}

void removeAtExit(const std::string& path) {
    registerAtExit({nullptr, path});
}

void keepAtExit(const std::string& path) {
    unregisterAtExit(nullptr, path);
}

void removeTree(int folder, const std::string& name) {
    if (unlinkat(folder, name.c_str(), 0) == 0 || (errno != EISDIR && errno != EPERM))
        return;
    const int inside =
        openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inside < 0)
        return;
    const int listed = dup(inside);
    std::vector<std::string> names;
    if (DIR* entries = listed >= 0 ? fdopendir(listed) : nullptr) {
        while (const dirent* entry = readdir(entries)) {
            const std::string entryName = entry->d_name;
            if (entryName != "." && entryName != "..")
                names.push_back(entryName);
        }
        closedir(entries);
    } else if (listed >= 0) {
        ::close(listed);
    }
    for (const std::string& entryName : names)
        removeTree(inside, entryName);
    ::close(inside);
    unlinkat(folder, name.c_str(), AT_REMOVEDIR);
}

std::string makePrivateFolder(int folder, const std::string& prefix, int& error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = prefix + randomSuffix();
        if (mkdirat(folder, name.c_str(), 0700) == 0)
            return name;
        if (errno != EEXIST) {
            error = errno;
            return "";
        }
    }
    error = EEXIST;
    return "";
}

void holdPublishing() {
    std::lock_guard lock(held().mutex);
    held().holding = true;
}

bool publishOrHold(std::function<bool(std::string&)> publish, std::function<void()> discard,
                   std::string& error) {
    {
        std::lock_guard lock(held().mutex);
        if (held().holding) {
            held().ready.emplace_back(std::move(publish), std::move(discard));
            return true;
        }
    }
    return publish(error);
}

bool publishHeld(std::string& error) {
    std::vector<std::pair<std::function<bool(std::string&)>, std::function<void()>>> ready;
    {
        std::lock_guard lock(held().mutex);
        ready.swap(held().ready);
    }
    // From the first name given to the last, no stop can end the process.
    StopSignalsHeld signalsHeld;
    for (size_t i = 0; i < ready.size(); ++i) {
        if (!ready[i].first(error)) {
            for (size_t rest = i + 1; rest < ready.size(); ++rest)
                ready[rest].second();
            return false;
        }
    }
    return true;
}

void discardHeld() {
    std::vector<std::pair<std::function<bool(std::string&)>, std::function<void()>>> ready;
    {
        std::lock_guard lock(held().mutex);
        ready.swap(held().ready);
    }
    for (auto& output : ready)
        output.second();
}

bool OutputFile::open(std::string& error) {
    if (!resolveOutput(path_, target_, error))
        return false;
    if (target_.direct) {
        fd_ = openExistingNode(target_);
        if (fd_ < 0) {
            error = failure(path_, errno);
            return false;
        }
        opened_ = true;
        return true;
    }
    // Beside the target, hidden: ".NAME.part-XXXXXX", never through a link,
    // never over a name that exists: a plain new file with the mode the
    // process gives new files.
    const int folder = target_.folder->get();
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = "." + target_.name + ".part-" + randomSuffix();
        fd_ = openat(folder, temporary_.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) {
            error = failure(path_, errno);
            return false;
        }
    }
    if (fd_ < 0) {
        error = failure(path_, EEXIST);
        return false;
    }
    opened_ = true;
    pending_ = true;
    removeAtExit(target_.folder, temporary_);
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

bool OutputFile::closeWritten(std::string& error) {
    const bool closed = fd_ < 0 || ::close(fd_) == 0;
    const int closeErrno = errno;
    fd_ = -1;
    if (!closed) {
        error = failure(path_, closeErrno);
        discard();
        return false;
    }
    return opened_;
}

bool OutputFile::commit(std::string& error) {
    if (!closeWritten(error))
        return false;
    if (!pending_)
        return true;
    // The temporary file is the publication's now.
    pending_ = false;
    const SharedDescriptor folder = target_.folder;
    const std::string from = temporary_;
    const std::string to = target_.name;
    const std::string shown = path_;
    auto remove = [folder, from] {
        unlinkat(folder->get(), from.c_str(), 0);
        keepAtExit(folder, from);
    };
    auto publish = [folder, from, to, shown, remove](std::string& failed) {
        if (renameat(folder->get(), from.c_str(), folder->get(), to.c_str()) != 0) {
            failed = failure(shown, errno);
            remove();
            return false;
        }
        keepAtExit(folder, from);
        return true;
    };
    return publishOrHold(publish, remove, error);
}

bool OutputFile::commitNow(std::string& error) {
    if (!closeWritten(error))
        return false;
    if (!pending_)
        return true;
    pending_ = false;
    if (renameat(target_.folder->get(), temporary_.c_str(), target_.folder->get(),
                 target_.name.c_str()) != 0) {
        error = failure(path_, errno);
        unlinkat(target_.folder->get(), temporary_.c_str(), 0);
        keepAtExit(target_.folder, temporary_);
        return false;
    }
    keepAtExit(target_.folder, temporary_);
    return true;
}

void OutputFile::discard() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    opened_ = false;
    if (!pending_)
        return;
    pending_ = false;
    unlinkat(target_.folder->get(), temporary_.c_str(), 0);
    keepAtExit(target_.folder, temporary_);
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

bool writeNewFileIn(int folder, const std::string& name, const std::vector<uint8_t>& bytes,
                    std::string& error, const std::string& shownName) {
    const int fd =
        openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = failure(shownName, errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = failure(shownName, n < 0 ? errno : ENOSPC);
            ::close(fd);
            unlinkat(folder, name.c_str(), 0);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0) {
        error = failure(shownName, errno);
        unlinkat(folder, name.c_str(), 0);
        return false;
    }
    return true;
}

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error) {
    OutputFile output(path);
    if (!output.open(error))
        return false;
    return output.write(bytes.data(), bytes.size(), error) && output.commitNow(error);
}

}  // namespace frontend
