#include "frontends/render/trace_writer.h"

#include <unistd.h>

#include <cerrno>

namespace render {

namespace {
// Small, as stdio's own buffer: a reader at the other end of a pipe sees each
// frame as it is presented.
constexpr size_t FLUSH_AT = 4096;
}  // namespace

void TraceWriter::append(const uint8_t* bytes, size_t count) {
    buffer_.insert(buffer_.end(), bytes, bytes + count);
    if (buffer_.size() >= FLUSH_AT)
        flush();
}

bool TraceWriter::flush() {
    size_t done = 0;
    while (done < buffer_.size() && !failed_) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            failed_ = true;
        }
    }
    buffer_.clear();
    return !failed_;
}

void TraceWriter::mode(uint8_t mode) {
    const uint8_t record[2] = {'M', mode};
    append(record, sizeof record);
}

void TraceWriter::port(uint16_t port, uint8_t value) {
    const uint8_t record[4] = {'O', static_cast<uint8_t>(port & 0xFF),
                               static_cast<uint8_t>(port >> 8), value};
    append(record, sizeof record);
}

void TraceWriter::present(const uint8_t* frameMemory, int bytes) {
    const uint8_t tag = 'P';
    append(&tag, 1);
    append(frameMemory, static_cast<size_t>(bytes));
}

void TraceWriter::key(uint8_t byte) {
    const uint8_t record[2] = {'K', byte};
    append(record, sizeof record);
}

}  // namespace render
