// The trace: every effect that crosses the PC boundary, in order, one tagged
// record each: 'M' mode; 'O' port (2 bytes, little-endian) and value; 'P' the
// 64,000 bytes of frame memory after a present; 'K' a key byte the show read.
#pragma once

#include <cstdint>
#include <cstdio>

namespace render {

class TraceWriter {
  public:
    explicit TraceWriter(FILE* file) : file_(file) {}
    void mode(uint8_t mode);
    void port(uint16_t port, uint8_t value);
    void present(const uint8_t* frameMemory, int bytes);
    void key(uint8_t byte);

  private:
    FILE* file_;
};

}  // namespace render
