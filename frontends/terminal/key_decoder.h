// Turns the bytes a terminal sends for key presses into the PC's key bytes:
// characters as themselves, and the escape sequences of arrow, editing and
// function keys as 0 followed by the key's scan code. A lone ESC is only told
// apart from the start of a sequence by time: ESC with nothing after it for
// LONE_ESCAPE_MICROS is the ESC key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontends/common/pc_keys.h"

namespace terminal {

inline constexpr int64_t LONE_ESCAPE_MICROS = 40'000;

using Key = frontend::PcKey;

class KeyDecoder {
  public:
    // Feeds the bytes read at time `nowMicros` (any steady clock); the keys they complete
    // are appended to `keys`.
    void feed(const uint8_t* bytes, size_t count, int64_t nowMicros, std::vector<Key>& keys);
    // Gives up waiting for the rest of a sequence once its time is up: a lone ESC
    // becomes the ESC key, a cut-off sequence is dropped.
    void expire(int64_t nowMicros, std::vector<Key>& keys);
    // When expire() has something to do, if a sequence is pending.
    std::optional<int64_t> deadline() const;

  private:
    void feedByte(uint8_t byte, std::vector<Key>& keys);
    void finishSequence(std::vector<Key>& keys);

    std::string pending_;  // an escape sequence begun, ESC included
    int64_t pendingSince_ = 0;
};

}  // namespace terminal
