/*
 * Judges a finished video by walking its top-level structure through the descriptor, reading only
 * headers and never decoding pictures. isWholeVideo refuses anything but a non-empty regular file,
 * then hands the size fstat gave to the walker for the container. Both walkers step from header to
 * header by the stated lengths, so a length that runs past the end shows a file that was cut
 * short. The first problem found ends the walk and is left in the caller's string.
 */
#include "frontends/render/video_file_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace render {

namespace {

// pread may return fewer bytes than asked, so this loops until `count` are in; reaching the end of
// the file first counts as failure. The descriptor's own position does not move.
bool readAt(int fd, uint64_t offset, uint8_t* bytes, size_t count) {
    while (count > 0) {
        const ssize_t n = pread(fd, bytes, count, static_cast<off_t>(offset));
        if (n <= 0)
            return false;
        bytes += n;
        count -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

// `count` is at most 8, or the top bytes would be shifted out. The bytes 00 00 01 00 give 256.
uint64_t bigEndian(const uint8_t* bytes, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

bool wholeMp4(int fd, uint64_t size, std::string& problem) {
    bool index = false;
    bool frames = false;
    uint64_t at = 0;
    while (at < size) {
        uint8_t header[16];
        if (size - at < 8 || !readAt(fd, at, header, 8)) {
            problem = "it is cut off";
            return false;
        }
        uint64_t length = bigEndian(header, 4);
        uint64_t headerLength = 8;
        // A 32-bit length of 1 means that the real length is in the 8 bytes after the type, which
        // makes the header 16 bytes long.
        if (length == 1) {
            if (size - at < 16 || !readAt(fd, at + 8, header + 8, 8)) {
                problem = "it is cut off";
                return false;
            }
            length = bigEndian(header + 8, 8);
            headerLength = 16;
        } else if (length == 0) {
            length = size - at;  // to the end of the file
        }
        // A length shorter than its own header could leave `at` where it is and loop forever.
        // Comparing with `size - at` rather than adding to `at` cannot overflow.
        if (length < headerLength || length > size - at) {
            problem = "it is cut off";
            return false;
        }
        const std::string type(reinterpret_cast<const char*>(header + 4), 4);
        index = index || type == "moov";
        frames = frames || type == "mdat";
        at += length;
    }
    if (!index) {
        problem = "it has no index (moov)";
        return false;
    }
    if (!frames) {
        problem = "it has no frames (mdat)";
        return false;
    }
    return true;
}

constexpr uint64_t EBML_HEADER = 0x1A45DFA3;
constexpr uint64_t SEGMENT = 0x18538067;
constexpr uint64_t CUES = 0x1C53BB6B;

// An EBML element's header at `at`: its ID (with its length marker, as IDs
// are written), its size (`unknown` for the all-ones value) and where its data begins.
struct Element {
    uint64_t id = 0;
    uint64_t size = 0;
    bool unknown = false;
    uint64_t data = 0;
};

// A variable-length number: 1 to `longest` bytes, its length told by its first byte's leading
// zeros.
bool readNumber(int fd, uint64_t& at, uint64_t end, int longest, bool keepMarker, uint64_t& value,
                bool& allOnes) {
    uint8_t first = 0;
    if (at >= end || !readAt(fd, at, &first, 1) || first == 0)
        return false;
    int length = 1;
    // Ends because `first` is not zero: 0x1A is 00011010 in binary, so its fourth bit from the top
    // is the marker and the length is 4.
    while (!(first & (0x80 >> (length - 1))))
        ++length;
    if (length > longest || end - at < static_cast<uint64_t>(length))
        return false;
    uint8_t bytes[8] = {first};
    if (length > 1 && !readAt(fd, at + 1, bytes + 1, static_cast<size_t>(length - 1)))
        return false;
    value = bigEndian(bytes, length);
    // The marker sits just above the 7 value bits each byte contributes: 0x40 0x02 has length 2
    // and marker 0x4000, leaving the value 2. A single 0xFF leaves 0x7F, all ones, which as a size
    // means unknown.
    const uint64_t marker = uint64_t{1} << (7 * length);
    if (!keepMarker)
        value &= marker - 1;
    allOnes = !keepMarker && value == marker - 1;
    at += static_cast<uint64_t>(length);
    return true;
}

// `at` is a copy that the two reads move past the ID and then the size, so it ends at the data. A
// known size must fit before `end`, which lets callers add it without overflow.
bool readElement(int fd, uint64_t at, uint64_t end, Element& element) {
    bool ignored = false;
    if (!readNumber(fd, at, end, 4, true, element.id, ignored) ||
        !readNumber(fd, at, end, 8, false, element.size, element.unknown)) {
        return false;
    }
    element.data = at;
    return element.unknown || element.size <= end - at;
}

bool wholeMatroska(int fd, uint64_t size, std::string& problem) {
    // Set in advance for the early returns below; after a true result the text means nothing.
    problem = "it is cut off";
    Element header;
    if (!readElement(fd, 0, size, header) || header.id != EBML_HEADER || header.unknown)
        return false;
    Element segment;
    if (!readElement(fd, header.data + header.size, size, segment) || segment.id != SEGMENT)
        return false;
    // A segment whose size was never written back was never finished.
    if (segment.unknown || segment.data + segment.size != size)
        return false;
    bool cues = false;
    for (uint64_t at = segment.data; at < size;) {
        Element element;
        // An element of unknown size gives no place to step to, so the walk cannot go on past it.
        if (!readElement(fd, at, size, element) || element.unknown)
            return false;
        cues = cues || element.id == CUES;
        at = element.data + element.size;
    }
    if (!cues) {
        problem = "it has no index (cues)";
        return false;
    }
    return true;
}

}  // namespace

bool isWholeVideo(int fd, bool matroska, std::string& problem) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = "it is not a file";
        return false;
    }
    if (info.st_size <= 0) {
        problem = "it is empty";
        return false;
    }
    const auto size = static_cast<uint64_t>(info.st_size);
    return matroska ? wholeMatroska(fd, size, problem) : wholeMp4(fd, size, problem);
}

}  // namespace render
