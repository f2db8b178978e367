/*
 * Writes the trace as tagged records, with the bytes of each presented frame after its 'P'.
 * Records gather in buffer_, while frames are held by pointer and go out in the same writev()
 * without being copied. A held frame must therefore stay unchanged until written:
 * frameBlockReused() has to be called before its memory is reused.
 */
#include "frontends/render/trace_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "frontends/common/file_output.h"

namespace render {

TraceWriter::TraceWriter(int fd, int heldFrames)
    : fd_(fd), heldFrames_(std::clamp(heldFrames, 1, MAX_HELD_FRAMES)) {
    struct stat info {};
    // On a pipe or socket, a full one then gives EAGAIN, so writeOut() can wait where a stop is
    // noticed; holding one frame lets each go out as it is presented.
    if (fstat(fd_, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))) {
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
        heldFrames_ = 1;
    }
}

bool TraceWriter::writeOut() {
    // The records before each frame, the frame, and the records after the last.
    std::array<iovec, 2 * MAX_HELD_FRAMES + 1> parts;
    int last = 0;
    size_t recordsStart = 0;
    // Adds the records up to `end` that no part covers yet; empty runs are skipped.
    const auto addRecords = [&](size_t end) {
        if (end > recordsStart)
            parts[static_cast<size_t>(last++)] = {buffer_.data() + recordsStart,
                                                  end - recordsStart};
        recordsStart = end;
    };
    for (int i = 0; i < heldCount_; ++i) {
        const HeldFrame& frame = held_[static_cast<size_t>(i)];
        addRecords(frame.recordsEnd);
        if (frame.count > 0)
            parts[static_cast<size_t>(last++)] = {const_cast<uint8_t*>(frame.bytes), frame.count};
    }
    addRecords(used_);
    int first = 0;
    while (first < last && !failed_) {
        const ssize_t n = ::writev(fd_, parts.data() + first, last - first);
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
        // A write may stop midway: with parts of 10 and 100 bytes and 30 written, the first is
        // dropped and the second resumes 20 bytes in, with 80 left.
        while (first < last && done >= parts[static_cast<size_t>(first)].iov_len) {
            done -= parts[static_cast<size_t>(first)].iov_len;
            ++first;
        }
        if (first < last) {
            iovec& part = parts[static_cast<size_t>(first)];
            part.iov_base = static_cast<uint8_t*>(part.iov_base) + done;
            part.iov_len -= done;
        }
    }
    // Emptied after a failure too, so recording can go on, its data dropped.
    used_ = 0;
    heldCount_ = 0;
    return !failed_;
}

bool TraceWriter::flush() {
    return writeOut();
}

void TraceWriter::mode(uint8_t mode) {
    const uint8_t record[2] = {'M', mode};
    append(record, sizeof record);
}

void TraceWriter::colourRegisters(uint8_t first, const uint8_t* colours, int count) {
    constexpr size_t ENTRY_BYTES = 20;
    for (int i = 0; i < count; ++i) {
        // Makes room for the whole 20-byte entry, which is copied in one piece.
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

void TraceWriter::present(const uint8_t* frameMemory, int bytes) {
    const uint8_t tag = 'P';
    append(&tag, 1);
    // The tag is appended first, so used_ places it before the frame.
    held_[static_cast<size_t>(heldCount_++)] = {frameMemory,
                                                static_cast<size_t>(std::max(bytes, 0)), used_};
    if (heldCount_ == heldFrames_)
        writeOut();
}

void TraceWriter::frameBlockReused(const uint8_t* block) {
    for (int i = 0; i < heldCount_; ++i) {
        // A null block matches any held frame.
        if (block == nullptr || held_[static_cast<size_t>(i)].bytes == block) {
            writeOut();
            return;
        }
    }
}

void TraceWriter::key(uint8_t byte) {
    const uint8_t record[2] = {'K', byte};
    append(record, sizeof record);
}

}  // namespace render
