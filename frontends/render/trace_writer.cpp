#include "frontends/render/trace_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include "frontends/common/file_output.h"

namespace render {

TraceWriter::TraceWriter(int fd) : fd_(fd) {
    struct stat info {};
    if (fstat(fd_, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)))
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

bool TraceWriter::writeOut(const uint8_t* bytes, size_t count) {
    iovec parts[2] = {{buffer_.data(), used_}, {const_cast<uint8_t*>(bytes), count}};
    int first = used_ == 0 ? 1 : 0;
    const int last = count > 0 ? 2 : 1;
    while (first < last && !failed_) {
        const ssize_t n = ::writev(fd_, parts + first, last - first);
        if (n < 0) {
            const int writeErrno = errno;
            if (writeErrno == EAGAIN) {
                // The pipe is full: wait for the reader, and for a stop.
                if (!frontend::waitForReader(fd_)) {
                    failed_ = true;
                    error_ = EINTR;
                }
            } else if (writeErrno != EINTR) {
                failed_ = true;
                error_ = writeErrno;
            }
            continue;
        }
        auto done = static_cast<size_t>(n);
        while (first < last && done >= parts[first].iov_len) {
            done -= parts[first].iov_len;
            ++first;
        }
        if (first < last) {
            parts[first].iov_base = static_cast<uint8_t*>(parts[first].iov_base) + done;
            parts[first].iov_len -= done;
        }
    }
    used_ = 0;
    return !failed_;
}

bool TraceWriter::flush() {
    return writeOut(nullptr, 0);
}

void TraceWriter::mode(uint8_t mode) {
    const uint8_t record[2] = {'M', mode};
    append(record, sizeof record);
}

void TraceWriter::colourRegisters(uint8_t first, const uint8_t* colours, int count) {
    constexpr size_t ENTRY_BYTES = 20;
    for (int i = 0; i < count; ++i) {
        if (used_ + ENTRY_BYTES > buffer_.size())
            flush();
        const uint8_t record[ENTRY_BYTES] = {'O', 0xC6, 0x03, 0xFF,
                                             'O', 0xC8, 0x03, static_cast<uint8_t>(first + i),
                                             'O', 0xC9, 0x03, colours[3 * i],
                                             'O', 0xC9, 0x03, colours[3 * i + 1],
                                             'O', 0xC9, 0x03, colours[3 * i + 2]};
        std::memcpy(buffer_.data() + used_, record, ENTRY_BYTES);
        used_ += ENTRY_BYTES;
    }
}

// The frame goes out from frame memory itself, behind what is buffered: a
// reader at the other end of a pipe sees each frame as it is presented.
void TraceWriter::present(const uint8_t* frameMemory, int bytes) {
    const uint8_t tag = 'P';
    append(&tag, 1);
    writeOut(frameMemory, static_cast<size_t>(bytes));
}

void TraceWriter::key(uint8_t byte) {
    const uint8_t record[2] = {'K', byte};
    append(record, sizeof record);
}

}  // namespace render
