/*
 * Collects bytes in one string and writes them from an offset, so a partial write moves the offset
 * and copies nothing. The queue is empty when the offset reaches the string's end.
 */
#include "frontends/terminal/picture_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace terminal {

namespace {

int openNonBlocking(int outputFd) {
    const char* path = ttyname(outputFd);
    // Opening the device anew gives a separate open file description; O_NONBLOCK set on the
    // inherited one would also change it for the processes that share it.
    return path ? open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
}

}  // namespace

PictureOutput::PictureOutput(int outputFd) : fd_(openNonBlocking(outputFd)), ownFd_(fd_ >= 0) {
    // ownFd_ stays false here, so the destructor leaves the caller's descriptor open.
    if (!ownFd_)
        fd_ = outputFd;
}

PictureOutput::~PictureOutput() {
    if (ownFd_)
        close(fd_);
}

void PictureOutput::queue(const std::string& bytes) {
    if (empty()) {
        queued_.clear();
        written_ = 0;
    }
    queued_ += bytes;
}

void PictureOutput::flush() {
    while (!empty()) {
        const ssize_t n = write(fd_, queued_.data() + written_, queued_.size() - written_);
        if (n > 0) {
            written_ += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;  // the terminal is busy; the rest goes when it has room
        } else {
            discard();  // the terminal is gone
            return;
        }
    }
}

void PictureOutput::discard() {
    queued_.clear();
    written_ = 0;
}

}  // namespace terminal
