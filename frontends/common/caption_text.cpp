#include "frontends/common/caption_text.h"

#include <cstring>

namespace frontend {

namespace {

struct Accent {
    char mark;
    const char* letters;    // the letters Latin-1 has with this accent
    const char* composed;   // their code points from U+00C0, in the same order
    const char* combining;  // the combining mark, UTF-8
};

// Latin-1 places its accented letters at U+00C0 + the offsets below.
constexpr Accent ACCENTS[] = {
    {'\'', "AEIOUYaeiouy", "\x01\x09\x0d\x13\x1a\x1d\x21\x29\x2d\x33\x3a\x3d", "\xcc\x81"},
    {'~', "ANOano", "\x03\x11\x15\x23\x31\x35", "\xcc\x83"},
    {'^', "AEIOUaeiou", "\x02\x0a\x0e\x14\x1b\x22\x2a\x2e\x34\x3b", "\xcc\x82"},
};

const Accent* accentFor(char mark) {
    for (const Accent& accent : ACCENTS) {
        if (accent.mark == mark)
            return &accent;
    }
    return nullptr;
}

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void appendCodePoint(std::string& out, unsigned codePoint) {
    out += static_cast<char>(0xc0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3f));
}

}  // namespace

std::string captionText(std::string_view caption) {
    std::string out;
    bool afterLetter = false;  // a further mark after an accented letter accents it again
    for (size_t i = 0; i < caption.size(); ++i) {
        const char c = caption[i];
        const Accent* accent =
            isLetter(c) && i + 1 < caption.size() ? accentFor(caption[i + 1]) : nullptr;
        if (accent) {
            const char* found = std::strchr(accent->letters, c);
            if (found) {
                const auto offset =
                    static_cast<unsigned char>(accent->composed[found - accent->letters]);
                appendCodePoint(out, 0xc0u + offset);
            } else {
                out += c;
                out += accent->combining;
            }
            afterLetter = true;
            ++i;
        } else if (afterLetter && (accent = accentFor(c))) {
            out += accent->combining;
        } else {
            out += c;
            afterLetter = isLetter(c);
        }
    }
    return out;
}

}  // namespace frontend
