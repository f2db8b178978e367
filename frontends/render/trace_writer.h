// The trace: every effect that crosses the PC boundary, in order, one tagged
// record each: 'M' mode; 'O' port (2 bytes, little-endian) and value; 'P' the
// 64,000 bytes of frame memory after a present; 'K' a key byte the show read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

// Buffers the records and writes them to a file descriptor, carrying on
// through writes that a signal interrupts or cuts short, so that a trace
// piped to another program stays whole when the show is stopped. A reader
// that takes nothing for a while after a stop is given up on, so that it
// cannot hold the stop up.
class TraceWriter {
  public:
    // A pipe or a FIFO is made non-blocking, to wait for its reader in turns.
    explicit TraceWriter(int fd);
    void mode(uint8_t mode);
    void port(uint16_t port, uint8_t value);
    void present(const uint8_t* frameMemory, int bytes);
    void key(uint8_t byte);
    // Writes out what is buffered; false if any write failed.
    bool flush();
    // Whether a write failed (a full disk, a reader gone), and its errno.
    bool failed() const { return failed_; }
    int error() const { return error_; }

  private:
    void append(const uint8_t* bytes, size_t count);
    // Writes what is buffered, then `count` bytes from `bytes`, and empties the buffer.
    bool writeOut(const uint8_t* bytes, size_t count);
    int fd_;
    std::vector<uint8_t> buffer_;
    bool failed_ = false;
    int error_ = 0;
};

}  // namespace render
