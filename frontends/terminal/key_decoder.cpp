#include "frontends/terminal/key_decoder.h"

#include <cstdlib>

namespace terminal {

namespace {

using namespace frontend::scan_code;
using frontend::key_byte::BACKSPACE;
using frontend::key_byte::ESC;

constexpr uint8_t DELETE_BYTE = 127;  // what most terminals send for Backspace

// The key of a final letter: CSI A..D, H, F and P..S (with or without
// parameters), and the same after SS3.
uint8_t letterKey(char letter) {
    switch (letter) {
        case 'A':
            return UP;
        case 'B':
            return DOWN;
        case 'C':
            return RIGHT;
        case 'D':
            return LEFT;
        case 'H':
            return HOME;
        case 'F':
            return END;
        case 'P':
            return F1;
        case 'Q':
            return F1 + 1;
        case 'R':
            return F1 + 2;
        case 'S':
            return F1 + 3;
        default:
            return 0;
    }
}

// The key of CSI n ~ (VT220 and xterm numbering).
uint8_t tildeKey(int n) {
    switch (n) {
        case 1:
        case 7:
            return HOME;
        case 2:
            return INSERT;
        case 3:
            return DELETE;
        case 4:
        case 8:
            return END;
        case 5:
            return PAGE_UP;
        case 6:
            return PAGE_DOWN;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return static_cast<uint8_t>(F1 + n - 11);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return static_cast<uint8_t>(F1 + 5 + n - 17);
        case 23:
            return F11;
        case 24:
            return F12;
        default:
            return 0;
    }
}

// CSI: ESC [, parameter and intermediate bytes 0x20..0x3F, then a final byte 0x40..0x7E.
bool isFinalByte(uint8_t byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

}  // namespace

void KeyDecoder::feed(const uint8_t* bytes, size_t count, int64_t nowMicros,
                      std::vector<Key>& keys) {
    for (size_t i = 0; i < count; ++i) {
        // Every ESC may begin a sequence; the wait for its rest starts there.
        if (bytes[i] == ESC)
            pendingSince_ = nowMicros;
        feedByte(bytes[i], keys);
    }
}

void KeyDecoder::feedByte(uint8_t byte, std::vector<Key>& keys) {
    if (pending_.empty()) {
        if (byte == ESC) {
            pending_.push_back(static_cast<char>(byte));
        } else {
            keys.push_back(frontend::character(byte == DELETE_BYTE ? BACKSPACE : byte));
        }
        return;
    }
    if (pending_.size() == 1) {
        if (byte == '[' || byte == 'O') {
            pending_.push_back(static_cast<char>(byte));
        } else if (byte == ESC) {
            // The first was a lone ESC; the second may begin a sequence.
            keys.push_back(frontend::character(ESC));
        } else {
            // Alt with a key: the key alone.
            pending_.clear();
            keys.push_back(frontend::character(byte == DELETE_BYTE ? BACKSPACE : byte));
        }
        return;
    }
    const bool ss3 = pending_[1] == 'O';
    // The Linux console's F1..F5 are ESC [ [ A..E.
    const bool linuxFunctionKey = pending_.size() >= 3 && pending_[2] == '[';
    if (byte == ESC) {
        // A sequence cut short by a new one: drop what came so far.
        pending_.assign(1, static_cast<char>(ESC));
        return;
    }
    if (ss3 || linuxFunctionKey || isFinalByte(byte)) {
        if (byte == '[' && !ss3 && pending_.size() == 2) {
            pending_.push_back(static_cast<char>(byte));
            return;
        }
        pending_.push_back(static_cast<char>(byte));
        finishSequence(keys);
        return;
    }
    if (byte < 0x20 || byte > 0x3F || pending_.size() >= 32) {
        pending_.clear();  // not a sequence we know; drop it
        return;
    }
    pending_.push_back(static_cast<char>(byte));
}

void KeyDecoder::finishSequence(std::vector<Key>& keys) {
    const std::string sequence = pending_;
    pending_.clear();
    const char final = sequence.back();
    uint8_t scan = 0;
    if (sequence[1] == 'O') {
        scan = letterKey(final);
    } else if (sequence.size() == 4 && sequence[2] == '[') {
        if (final >= 'A' && final <= 'E')
            scan = static_cast<uint8_t>(F1 + final - 'A');
    } else if (final == '~') {
        scan = tildeKey(std::atoi(sequence.c_str() + 2));  // modifiers after ';' do not matter
    } else {
        scan = letterKey(final);
    }
    if (scan != 0)
        keys.push_back(frontend::scanCode(scan));
}

void KeyDecoder::expire(int64_t nowMicros, std::vector<Key>& keys) {
    if (pending_.empty() || nowMicros - pendingSince_ < LONE_ESCAPE_MICROS)
        return;
    if (pending_.size() == 1)
        keys.push_back(frontend::character(ESC));
    pending_.clear();
}

std::optional<int64_t> KeyDecoder::deadline() const {
    if (pending_.empty())
        return std::nullopt;
    return pendingSince_ + LONE_ESCAPE_MICROS;
}

}  // namespace terminal
