/*
 * Builds a whole ZIP archive in memory. Each entry is compressed, or copied as it is when that is
 * no larger, and goes into the archive behind its local header, while a matching record goes into
 * a separate directory buffer. The directory is appended after the last entry, followed by the end
 * record that gives its size and position. The name check stands apart: zipArchive writes names as
 * given without calling it.
 */
#include "tools/zip_writer.h"

#include <zlib.h>

namespace tools {

namespace {

// Low byte first, as ZIP stores its numbers; bits above the sixteenth are dropped.
void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Raw deflate (no zlib header), as ZIP's method 8 wants it.
std::vector<uint8_t> deflated(const std::vector<uint8_t>& data) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return {};
    // The bound is the worst case for the settings just initialised, so one deflate call with
    // Z_FINISH has room to complete.
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // An empty vector signals failure, which the caller answers by storing the entry.
    return result == Z_STREAM_END ? out : std::vector<uint8_t>{};
}

constexpr uint16_t VERSION_NEEDED = 20;  // 2.0: deflate
constexpr uint16_t METHOD_STORED = 0;
constexpr uint16_t METHOD_DEFLATED = 8;

}  // namespace

std::vector<uint8_t> zipArchive(const std::vector<ZipEntry>& entries, const DosTime& time) {
    // Hours start at bit 11, minutes at bit 5, and seconds are halved to fit five bits: 13:45:31
    // gives 26624 + 1440 + 15 = 28079. The fields are not range-checked, and a value too large
    // would spill into its neighbour.
    const uint16_t dosTime =
        static_cast<uint16_t>(time.hour << 11 | time.minute << 5 | time.second / 2);
    const uint16_t dosDate =
        static_cast<uint16_t>((time.year - 1980) << 9 | time.month << 5 | time.day);
    std::vector<uint8_t> archive;
    std::vector<uint8_t> directory;
    for (const ZipEntry& entry : entries) {
        std::vector<uint8_t> packed = deflated(entry.contents);
        uint16_t method = METHOD_DEFLATED;
        // The size test also stores ties and empty files, since even empty input deflates to a few
        // bytes.
        if (packed.empty() || packed.size() >= entry.contents.size()) {
            packed = entry.contents;
            method = METHOD_STORED;
        }
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0, entry.contents.data(), static_cast<uInt>(entry.contents.size())));
        // Taken before the local header is appended, because the directory record must point at
        // that header's start.
        const uint32_t offset = static_cast<uint32_t>(archive.size());
        // The fields both headers share, from the version needed on.
        auto common = [&](std::vector<uint8_t>& out) {
            put16(out, VERSION_NEEDED);
            put16(out, 0);  // no flags
            put16(out, method);
            put16(out, dosTime);
            put16(out, dosDate);
            put32(out, crc);
            put32(out, static_cast<uint32_t>(packed.size()));
            put32(out, static_cast<uint32_t>(entry.contents.size()));
            put16(out, static_cast<uint32_t>(entry.name.size()));
            put16(out, 0);  // no extra fields: no Unix times, owners or modes
        };
        put32(archive, 0x04034B50);
        common(archive);
        archive.insert(archive.end(), entry.name.begin(), entry.name.end());
        archive.insert(archive.end(), packed.begin(), packed.end());

        put32(directory, 0x02014B50);
        put16(directory, VERSION_NEEDED);  // made by: MS-DOS (0), version 2.0
        common(directory);
        put16(directory, 0);           // no comment
        put16(directory, 0);           // disk 0
        put16(directory, entry.text);  // internal attributes: text
        put32(directory, 0);           // DOS attributes: none set
        put32(directory, offset);
        directory.insert(directory.end(), entry.name.begin(), entry.name.end());
    }
    const uint32_t directoryOffset = static_cast<uint32_t>(archive.size());
    archive.insert(archive.end(), directory.begin(), directory.end());
    put32(archive, 0x06054B50);
    put16(archive, 0);  // this disk
    put16(archive, 0);  // the directory's disk
    // The entry count appears twice, for this disk and for the whole archive, which are the same
    // in a single-disk archive.
    put16(archive, static_cast<uint32_t>(entries.size()));
    put16(archive, static_cast<uint32_t>(entries.size()));
    put32(archive, static_cast<uint32_t>(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0);  // no comment
    return archive;
}

bool isDosFileName(const std::string& name) {
    const size_t dot = name.find('.');
    const size_t base = dot == std::string::npos ? name.size() : dot;
    if (base < 1 || base > 8)
        return false;
    if (dot != std::string::npos && (name.size() - dot - 1 < 1 || name.size() - dot - 1 > 3))
        return false;
    // Only the first dot passes. A.B.C gets through the length tests with B.C as a three-character
    // extension, and is rejected here at its second dot.
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                             c == '-' || (c == '.' && i == dot);
        if (!allowed)
            return false;
    }
    return true;
}

}  // namespace tools
