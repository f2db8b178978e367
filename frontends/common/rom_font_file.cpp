/*
 * Loads a font in two steps, into a local buffer and then into the caller's table, which stays
 * untouched on every failure.
 */
#include "frontends/common/rom_font_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/pc.h"

namespace frontend {

bool readRomFontFile(const std::string& path, uint8_t* table, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // One byte more than a font, so that a longer file is seen as such.
    uint8_t bytes[pc::ROM_FONT_BYTES + 1];
    const size_t count = std::fread(bytes, 1, sizeof bytes, file);
    const bool readFailed = std::ferror(file) != 0;
    // Saved before fclose, which may set errno itself.
    const int readErrno = errno;
    std::fclose(file);
    if (readFailed) {
        error = path + ": " + std::strerror(readErrno);
        return false;
    }
    // A font is 128 x 8 = 1024 bytes. Reading a longer file stops at 1025, so its true size is
    // unknown and the message says only "more"; a shorter one is given its count.
    if (count != pc::ROM_FONT_BYTES) {
        error = path + ": not a ROM font: a font table holds exactly " +
                std::to_string(pc::ROM_FONT_BYTES) + " bytes (128 characters of 8 rows)" +
                (count > pc::ROM_FONT_BYTES ? ", this file holds more"
                                            : ", this file holds " + std::to_string(count));
        return false;
    }
    std::memcpy(table, bytes, pc::ROM_FONT_BYTES);
    return true;
}

}  // namespace frontend
