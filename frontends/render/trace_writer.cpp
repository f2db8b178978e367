#include "frontends/render/trace_writer.h"

namespace render {

void TraceWriter::mode(uint8_t mode) {
    const uint8_t record[2] = {'M', mode};
    std::fwrite(record, 1, sizeof record, file_);
}

void TraceWriter::port(uint16_t port, uint8_t value) {
    const uint8_t record[4] = {'O', static_cast<uint8_t>(port & 0xFF),
                               static_cast<uint8_t>(port >> 8), value};
    std::fwrite(record, 1, sizeof record, file_);
}

void TraceWriter::present(const uint8_t* frameMemory, int bytes) {
    std::fputc('P', file_);
    std::fwrite(frameMemory, 1, static_cast<size_t>(bytes), file_);
}

void TraceWriter::key(uint8_t byte) {
    const uint8_t record[2] = {'K', byte};
    std::fwrite(record, 1, sizeof record, file_);
}

}  // namespace render
