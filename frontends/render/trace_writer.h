// The trace: every effect that crosses the PC boundary, in order, one tagged
// record each: 'M' mode; 'O' port (2 bytes, little-endian) and value; 'P' the
// 64,000 bytes of frame memory after a present; 'K' a key byte the show read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace render {

// Buffers the records and writes them to a file descriptor with the frames,
// which go out from the caller's memory itself (a palette load's 1,280 port
// records and the frame after it go out together), carrying on through writes
// that a signal interrupts or cuts short, so that a trace piped to another
// program stays whole when the show is stopped. A reader that takes nothing
// for a while after a stop is given up on, so that it cannot hold the stop up.
//
// Into a file or a device the writer may hold a few frames, unwritten, in one
// write for all of them; into a pipe, a FIFO or a socket each frame goes out
// as it is presented, so that a reader sees it then.
class TraceWriter {
  public:
    static constexpr int MAX_HELD_FRAMES = 8;
    // A pipe or a FIFO is made non-blocking, to wait for its reader in turns.
    // `heldFrames` (1 to MAX_HELD_FRAMES): how many frames may wait in the
    // caller's memory, unwritten, where the file is not a pipe or a socket.
    explicit TraceWriter(int fd, int heldFrames = 1);
    void mode(uint8_t mode);
    void port(uint16_t port, uint8_t value) {
        const uint8_t record[4] = {'O', static_cast<uint8_t>(port & 0xFF),
                                   static_cast<uint8_t>(port >> 8), value};
        append(record, sizeof record);
    }
    // The port records of pc::loadColourRegisters: for each entry the pixel
    // mask, the write index and the three components, as port() would give them.
    void colourRegisters(uint8_t first, const uint8_t* colours, int count);
    // The frame's bytes must stay unchanged until they are written: when
    // `heldFrames` frames wait, on flush(), before the record buffer would
    // overflow, or when the caller is about to write over them
    // (frameBlockReused).
    void present(const uint8_t* frameMemory, int bytes);
    // The memory at `block` is about to be written over: a frame held there
    // (or, for nullptr, any frame held) is written out now.
    void frameBlockReused(const uint8_t* block);
    void key(uint8_t byte);
    // Writes out what is buffered; false if any write failed.
    bool flush();
    // Whether a write failed (a full disk, a reader gone), and its errno.
    bool failed() const { return failed_; }
    int error() const { return error_; }

  private:
    // Inline: a palette load appends 1,280 records.
    void append(const uint8_t* bytes, size_t count) {
        if (used_ + count > buffer_.size())
            flush();
        std::memcpy(buffer_.data() + used_, bytes, count);
        used_ += count;
    }
    // Writes the held frames and the records around them in order, and
    // empties the buffer.
    bool writeOut();
    // A frame not yet written, and where the records before it end.
    struct HeldFrame {
        const uint8_t* bytes;
        size_t count;
        size_t recordsEnd;
    };
    int fd_;
    int heldFrames_;
    // More than a palette load's records, so that they wait for the frame.
    std::array<uint8_t, 16384> buffer_;
    size_t used_ = 0;
    std::array<HeldFrame, MAX_HELD_FRAMES> held_;
    int heldCount_ = 0;
    bool failed_ = false;
    int error_ = 0;
};

}  // namespace render
