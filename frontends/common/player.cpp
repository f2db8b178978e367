#include "frontends/common/player.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "driver/show_entry.h"
#include "frontends/common/show_host.h"

namespace frontend {

namespace {

// Digits, then optionally a point and up to three more: a count of milliseconds.
bool parseSeconds(const std::string& text, int64_t& millis) {
    const size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    if (whole.empty() || whole.size() > 6 ||
        whole.find_first_not_of("0123456789") != std::string::npos)
        return false;
    if (point != std::string::npos &&
        (fraction.empty() || fraction.size() > 3 ||
         fraction.find_first_not_of("0123456789") != std::string::npos)) {
        return false;
    }
    millis = std::stoll(whole) * 1000;
    if (!fraction.empty())
        millis += std::stoll(fraction + std::string(3 - fraction.size(), '0'));
    return true;
}

std::string showLength() {
    // The time at which the last frame goes: the show's length.
    const int64_t millis = pc::tickTimeNanos(kelvinos::SHOW_FRAMES) / 1'000'000;
    const std::string tenths = std::to_string(millis % 60'000 / 100 % 10);
    const int64_t seconds = millis / 1000 % 60;
    return std::to_string(millis / 60'000) + ":" + (seconds < 10 ? "0" : "") +
           std::to_string(seconds) + "." + tenths;
}

}  // namespace

bool parseShowTime(const std::string& text, int64_t& millis) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return parseSeconds(text, millis);
    const std::string minutes = text.substr(0, colon);
    const std::string seconds = text.substr(colon + 1);
    int64_t secondsMillis = 0;
    if (minutes.empty() || minutes.size() > 4 ||
        minutes.find_first_not_of("0123456789") != std::string::npos || seconds.size() < 2 ||
        !std::isdigit(static_cast<unsigned char>(seconds[1])) ||
        !parseSeconds(seconds, secondsMillis) || secondsMillis >= 60'000) {
        return false;
    }
    millis = std::stoll(minutes) * 60'000 + secondsMillis;
    return true;
}

bool parseStartTime(const std::string& text, long& frame, std::string& error) {
    int64_t millis = 0;
    if (!parseShowTime(text, millis)) {
        error = "--start wants a time in seconds (75, 72.5) or minutes and seconds (1:15), not \"" +
                text + "\"";
        return false;
    }
    frame = frameAtMillis(millis);
    if (frame >= kelvinos::SHOW_FRAMES) {
        error = "--start " + text + " is past the end (the show lasts " + showLength() + ")";
        return false;
    }
    return true;
}

bool parseStartFrame(const std::string& text, long& frame, std::string& error) {
    char* end = nullptr;
    errno = 0;
    const long value = text.empty() || text[0] == '-' ? -1 : std::strtol(text.c_str(), &end, 10);
    if (value < 0 || errno != 0 || *end != '\0') {
        error = "--start-frame wants a frame number from 0, not \"" + text + "\"";
        return false;
    }
    if (value >= kelvinos::SHOW_FRAMES) {
        error = "--start-frame " + text + " is past the end (the show has " +
                std::to_string(kelvinos::SHOW_FRAMES) + " frames)";
        return false;
    }
    frame = value;
    return true;
}

bool usePlayerAction(PlayerAction action) {
    const long last = kelvinos::SHOW_FRAMES - 1;
    switch (action) {
        case PlayerAction::PauseOrResume:
            if (showPaused()) {
                resumeShow();
            } else {
                pauseShow();
            }
            return true;
        case PlayerAction::Back:
            seekShow(std::max(0L, seekTarget() - SEEK_STEP_FRAMES));
            return true;
        case PlayerAction::Forward:
            seekShow(std::min(last, seekTarget() + SEEK_STEP_FRAMES));
            return true;
        case PlayerAction::ToStart:
            seekShow(0);
            return true;
        case PlayerAction::ToEnd:
            seekShow(last);
            return true;
        case PlayerAction::FrameBack:
        case PlayerAction::FrameForward:
            pauseShow();
            seekShow(
                std::clamp(seekTarget() + (action == PlayerAction::FrameBack ? -1 : 1), 0L, last));
            return true;
        case PlayerAction::EndShow:
            endShow();
            return true;
        case PlayerAction::None:
        case PlayerAction::CycleSubtitles:
        case PlayerAction::ToggleFullscreen:
        case PlayerAction::Screenshot:
            return false;
    }
    return false;
}

PlayerAction takeKey(PcKey key, bool repeat, OnScreenDisplay& display) {
    const PlayerAction action = playerActionFor(key);
    if (action == PlayerAction::None) {
        pushPcKey(key);
        return PlayerAction::None;
    }
    if (repeat && !actionRepeats(action))
        return PlayerAction::None;
    if (!usePlayerAction(action))
        return action;
    // Where the show went; after a resume, for a moment, where it goes on from.
    if (action != PlayerAction::EndShow)
        display.positionMoved(steadyMillis());
    return PlayerAction::None;
}

}  // namespace frontend
