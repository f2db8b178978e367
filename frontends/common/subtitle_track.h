// The show's captions as timed subtitles in Portuguese and English, built from
// the cue tables the show draws from.
#pragma once

#include <string>
#include <vector>

namespace frontend {

enum class SubtitleLanguage { Portuguese, English };

// One subtitle: the lines on screen from frame `first` to frame `last`
// (inclusive; frame N is the N-th tick of the show), top line first, joined by
// newlines. Nothing changes on screen in between.
struct Subtitle {
    long first;
    long last;
    std::string portuguese;
    std::string english;

    const std::string& text(SubtitleLanguage language) const {
        return language == SubtitleLanguage::English ? english : portuguese;
    }
};

// A caption as it is placed on screen, on the show's frames.
struct PlacedCaption {
    long first;
    long last;
    int x;  // left edge in pixels, a centred line already placed
    int y;
    const char* text;     // in the show's accent notation
    const char* english;  // its translation, plain text; null shows the Portuguese
};

// The subtitles of `captions`, in time order, never overlapping. At each frame
// the captions on screen that share a row make one line, in order from the
// left (the dots that grow after a line are part of it), and a run of dots
// that ends a line is written as three: the show draws them one by one as a
// pause, which the subtitle holds still. Rows make lines from the top down.
// Frames where the lines do not change make one subtitle.
std::vector<Subtitle> buildSubtitles(const std::vector<PlacedCaption>& captions);

// The English of a caption text as the cue tables spell it, or null.
const char* englishFor(const char* caption);

// Every caption of the show, from its cue tables, with its translation.
std::vector<PlacedCaption> showCaptions();

// The show's subtitles, built once.
const std::vector<Subtitle>& showSubtitles();

// The subtitles of frames `from` to `end` - 1 alone, cut to that range and
// counted from `from`, as a clip of those frames shows them.
std::vector<Subtitle> clipSubtitles(const std::vector<Subtitle>& subtitles, long from, long end);

// The subtitle on screen at `frame`, or null.
const Subtitle* subtitleAt(const std::vector<Subtitle>& subtitles, long frame);

// "pt" or "en" (what --subtitles and --subtitle-language take); false for anything else.
bool parseSubtitleLanguage(const std::string& name, SubtitleLanguage& language);

// What a player shows below the picture: nothing (the default) or one language.
enum class SubtitleChoice { Off, Portuguese, English };

// "off", "pt" or "en"; false for anything else.
bool parseSubtitleChoice(const std::string& name, SubtitleChoice& choice);

// The next choice of the player's subtitle key: off, Portuguese, English, off.
SubtitleChoice nextSubtitleChoice(SubtitleChoice choice);

// The show's subtitle text for `frame` in `choice`, or null when it is off or
// no caption is on screen.
const std::string* showSubtitleText(SubtitleChoice choice, long frame);

// How a player names a choice when it is made: "Legendas em português" ...
const char* subtitleChoiceName(SubtitleChoice choice);

}  // namespace frontend
