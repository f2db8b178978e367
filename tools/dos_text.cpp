/*
 * Converts UTF-8 to code page 850 one character at a time. dosText has nextCodePoint decode a
 * character and advance the position, then expands line ends, copies ASCII as it is and searches
 * CP850_HIGH for the rest. The first character that fails ends the conversion with its line number
 * in the error, leaving the output converted so far.
 */
#include "tools/dos_text.h"

#include <cstdint>
#include <cstdio>

namespace tools {

namespace {

// The characters of code page 850's bytes 128 to 255.
constexpr uint16_t CP850_HIGH[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// The code point at `at`, moving past it; false for bad UTF-8.
bool nextCodePoint(const std::string& text, size_t& at, uint32_t& code) {
    // char may be signed, so without the cast bytes from 0x80 up could turn negative and fail the
    // comparisons below.
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    int extra = 0;
    if (lead < 0x80) {
        code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        // The mask strips the length marker. For ã, bytes C3 A3, the lead leaves 3 and the loop
        // below makes (3 << 6) | 0x23 = 0xE3.
        code = lead & 0x1F;
        extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
        code = lead & 0x0F;
        extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
        code = lead & 0x07;
        extra = 3;
    } else {
        // A continuation byte (0x80 to 0xBF) or anything from 0xF8 up cannot start a character.
        return false;
    }
    // The last byte needed is at `at + extra`; a sequence cut off by the end of the text is
    // refused before it is read.
    if (at + extra >= text.size())
        return false;
    for (int i = 1; i <= extra; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return false;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms spell a character that has a shorter one.
    static constexpr uint32_t SMALLEST[4] = {0, 0x80, 0x800, 0x10000};
    // The bytes C0 80 decode to 0, below the 0x80 that two bytes must reach, so they are refused.
    if (code < SMALLEST[extra])
        return false;
    at += 1 + extra;
    return true;
}

}  // namespace

bool dosText(const std::string& text, std::string& converted, std::string& error) {
    // Cleared before `text` is read, so the two must be different strings. `error` is left
    // untouched on success.
    converted.clear();
    int line = 1;
    for (size_t at = 0; at < text.size();) {
        uint32_t code = 0;
        if (!nextCodePoint(text, at, code)) {
            error = "line " + std::to_string(line) + ": not UTF-8";
            return false;
        }
        // Refused because the LF after it would gain a second CR.
        if (code == '\r') {
            error = "line " + std::to_string(line) + ": a CR (the lines end in LF alone)";
            return false;
        }
        if (code == '\n') {
            converted += "\r\n";
            ++line;
            continue;
        }
        if (code < 0x80) {
            converted += static_cast<char>(code);
            continue;
        }
        int found = -1;
        for (int i = 0; i < 128 && found < 0; ++i) {
            if (CP850_HIGH[i] == code)
                found = i;
        }
        if (found < 0) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
            error = "line " + std::to_string(line) + ": " + hex + " is not in code page 850";
            return false;
        }
        // A table index becomes a byte by adding 0x80: ã is at index 70, hence byte 0xC6.
        converted += static_cast<char>(0x80 + found);
    }
    return true;
}

}  // namespace tools
