/*
 * Turns typed times and frame numbers into a start frame, and keys into calls on the running show.
 * The two start parsers set the caller's frame only once the value has passed its range check, so
 * a refusal leaves it as it was. A key enters through takeKey, which queues it for the show, drops
 * an unwanted repeat, or tries usePlayerAction and hands back what that declines.
 */
#include "frontends/common/player.h"

#include <algorithm>

#include "driver/show_entry.h"
#include "frontends/common/show_host.h"
#include "frontends/common/whole_number.h"

namespace frontend {

namespace {

// Digits, then optionally a point and up to three more: a count of milliseconds.
bool parseSeconds(const std::string& text, int64_t& millis) {
    // Without a point this is the text's length, so the whole text counts as seconds.
    const size_t point = std::min(text.find('.'), text.size());
    const auto whole = wholeNumber(std::string_view(text).substr(0, point));
    if (!whole || point > 6)
        return false;
    // Set before the fraction is checked, so millis means something only when the result is true.
    millis = *whole * 1000;
    if (point == text.size())
        return true;
    const std::string fraction = text.substr(point + 1);
    if (fraction.empty() || fraction.size() > 3)
        return false;
    // Padded on the right to three digits: "72.5" gives "500", so 72000 + 500 = 72500.
    const auto thousandths = wholeNumber(fraction + std::string(3 - fraction.size(), '0'));
    if (!thousandths)
        return false;
    millis += *thousandths;
    return true;
}

std::string pastTheEnd(const std::string& option, const std::string& text, long lastFrame) {
    return option + " " + text + " is past the end: the last frame to start at is " +
           std::to_string(lastFrame) + ", at " + showClockText(frameMillis(lastFrame));
}

}  // namespace

bool parseShowTime(const std::string& text, int64_t& millis) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return parseSeconds(text, millis);
    const auto minutes = wholeNumber(std::string_view(text).substr(0, colon));
    const std::string seconds = text.substr(colon + 1);
    int64_t secondsMillis = 0;
    // The length test guards the look at seconds[1], which must be a digit: "1:5" and "1:5.0" are
    // refused, and so is "1:60". "1:12.5" gives 60000 + 12500 = 72500.
    if (!minutes || colon > 4 || seconds.size() < 2 || seconds[1] < '0' || seconds[1] > '9' ||
        !parseSeconds(seconds, secondsMillis) || secondsMillis >= 60'000) {
        return false;
    }
    millis = *minutes * 60'000 + secondsMillis;
    return true;
}

bool parseStartTime(const std::string& text, long lastFrame, long& frame, std::string& error) {
    int64_t millis = 0;
    if (!parseShowTime(text, millis)) {
        error = "--start wants a time in seconds (75, 72.5) or minutes and seconds (1:15), not \"" +
                text + "\"";
        return false;
    }
    if (frameAtMillis(millis) > lastFrame) {
        error = pastTheEnd("--start", text, lastFrame);
        return false;
    }
    frame = frameAtMillis(millis);
    return true;
}

bool parseStartFrame(const std::string& text, long lastFrame, long& frame, std::string& error) {
    const auto value = wholeNumber(text);
    if (!value) {
        error = "--start-frame wants a frame number from 0, not \"" + text + "\"";
        return false;
    }
    // Checked before the cast, so only a value up to lastFrame is converted to long.
    if (*value > lastFrame) {
        error = pastTheEnd("--start-frame", text, lastFrame);
        return false;
    }
    frame = static_cast<long>(*value);
    return true;
}

bool usePlayerAction(PlayerAction action) {
    // The end is a place: a step or a jump that reaches the last frame a
    // monitor can hold stops there, paused, instead of running out the show.
    const auto seekWithin = [](long frame) {
        // A step back past the start lands on frame 0. Nothing here resumes a show paused at the
        // end, so stepping back from there leaves it paused.
        frame = std::clamp(frame, 0L, LAST_START_FRAME);
        if (frame == LAST_START_FRAME)
            pauseShow();
        seekShow(frame);
    };
    switch (action) {
        case PlayerAction::PauseOrResume:
            if (showPaused()) {
                resumeShow();
            } else {
                pauseShow();
            }
            return true;
        case PlayerAction::Back:
            seekWithin(seekTarget() - SEEK_STEP_FRAMES);
            return true;
        case PlayerAction::Forward:
            seekWithin(seekTarget() + SEEK_STEP_FRAMES);
            return true;
        case PlayerAction::ToStart:
            seekShow(0);
            return true;
        case PlayerAction::ToEnd:
            seekWithin(LAST_START_FRAME);
            return true;
        case PlayerAction::FrameBack:
        case PlayerAction::FrameForward:
            // Paused before the step, so the show does not run on from the frame stepped to.
            pauseShow();
            seekWithin(seekTarget() + (action == PlayerAction::FrameBack ? -1 : 1));
            return true;
        case PlayerAction::EndShow:
            endShow();
            return true;
        case PlayerAction::None:
        case PlayerAction::CycleSubtitles:
        case PlayerAction::ToggleFullscreen:
        case PlayerAction::Screenshot:
            // Tells takeKey to pass the action on to the front end.
            return false;
    }
    return false;
}

PlayerAction takeKey(PcKey key, bool repeat, OnScreenDisplay& display) {
    const PlayerAction action = playerActionFor(key);
    // Tested before the repeat, so a held key of the show's goes on filling the queue.
    if (action == PlayerAction::None) {
        pushPcKey(key);
        return PlayerAction::None;
    }
    // A held key whose action does not repeat is swallowed: neither done again nor given to the
    // show.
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
