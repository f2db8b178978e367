/*
 * Turns the show's cue tables into a list of timed subtitles and answers which one a frame shows.
 * Cues are first placed on the show's frames and on the screen, then sorted by row and column; the
 * builder walks through the frames, joins the captions visible on each into lines, and starts a
 * new subtitle when those lines change. The finished list is built on first use and kept, and
 * lookups search it by frame. The remaining functions parse, cycle and name the player's choice of
 * language.
 */
#include "frontends/common/subtitle_track.h"

#include <algorithm>
#include <cstring>

#include "driver/show_entry.h"
#include "frontends/common/caption_text.h"

namespace frontend {

namespace {

constexpr int CELL = 8;  // pixels a character takes; accent marks take none
constexpr int SCREEN_CENTRE = 160;

bool isAccentMark(char c) {
    return c == '\'' || c == '~' || c == '^';
}

int cellsOf(const char* text) {
    int cells = 0;
    for (const char* c = text; *c; ++c)
        cells += !isAccentMark(*c);
    return cells;
}

// More than three dots at the end of a line become three.
void holdDots(std::string& line) {
    const size_t kept = line.find_last_not_of('.') + 1;  // 0 when the line is all dots
    // The text before the dots is kept whole: "Sim....." has 8 characters, 3 of them before the
    // dots, and is cut to 6. Three dots or fewer stay as they are.
    if (line.size() - kept > 3)
        line.resize(kept + 3);
}

struct Lines {
    std::string portuguese;
    std::string english;
    bool operator==(const Lines&) const = default;
};

// What is on screen at `frame`, as subtitle text.
Lines linesAt(const std::vector<const PlacedCaption*>& byPlace, long frame) {
    // The two languages are built side by side: the strings below hold the row in progress, and
    // lines holds the rows already finished.
    Lines lines;
    std::string portuguese;
    std::string english;
    int row = 0;
    int rowEnd = 0;
    // Moves the row in progress, if there is one, to the finished lines and empties it for the
    // next. Dots are cut only here, because a run of them may be put together from several
    // captions.
    auto endRow = [&]() {
        if (portuguese.empty())
            return;
        holdDots(portuguese);
        holdDots(english);
        for (auto [line, text] :
             {std::pair{&lines.portuguese, &portuguese}, std::pair{&lines.english, &english}}) {
            if (!line->empty())
                *line += '\n';
            *line += *text;
            text->clear();
        }
    };
    for (const PlacedCaption* caption : byPlace) {
        if (frame < caption->first || frame > caption->last)
            continue;
        // This relies on the captions being sorted by row: a row that came back later would make a
        // second line.
        if (!portuguese.empty() && caption->y != row)
            endRow();
        // Pieces of a row a cell or more apart are words apart.
        if (!portuguese.empty() && caption->x >= rowEnd + CELL) {
            portuguese += ' ';
            english += ' ';
        }
        row = caption->y;
        // Accent marks take no width. "voce^" at x 40 covers 4 cells and ends at 72, so a piece at
        // 72 joins it directly, and one at 80 or beyond is set off by a space.
        rowEnd = caption->x + CELL * cellsOf(caption->text);
        portuguese += captionText(caption->text);
        english += caption->english ? caption->english : captionText(caption->text);
    }
    endRow();
    return lines;
}

}  // namespace

const char* englishFor(const char* caption) {
    for (const kelvinos::CaptionTranslation& translation : kelvinos::CAPTION_TRANSLATIONS) {
        // The match is exact, accent marks included, and the first entry that fits wins.
        if (std::strcmp(translation.caption, caption) == 0)
            return translation.english;
    }
    return nullptr;
}

std::vector<Subtitle> buildSubtitles(const std::vector<PlacedCaption>& captions) {
    std::vector<const PlacedCaption*> byPlace;
    long end = 0;
    for (const PlacedCaption& caption : captions) {
        byPlace.push_back(&caption);
        end = std::max(end, caption.last + 1);
    }
    // Rows from the top, then left to right, the order linesAt needs. The sort is stable, so
    // captions at the same place keep the order they were given in.
    std::stable_sort(byPlace.begin(), byPlace.end(), [](const auto* a, const auto* b) {
        return a->y != b->y ? a->y < b->y : a->x < b->x;
    });

    std::vector<Subtitle> subtitles;
    Lines shown;
    for (long frame = 0; frame <= end; ++frame) {
        const Lines lines = frame < end ? linesAt(byPlace, frame) : Lines{};
        if (lines == shown) {
            // Lines that stay the same stretch the newest subtitle by one frame: a caption on
            // frames 40 to 149 is added as 40 to 40 and grows to 149. Text in shown means its
            // subtitle was added already, so back() is there. Empty stretches add nothing.
            if (!shown.portuguese.empty())
                subtitles.back().last = frame;
            continue;
        }
        if (!lines.portuguese.empty())
            subtitles.push_back({frame, frame, lines.portuguese, lines.english});
        shown = lines;
    }
    return subtitles;
}

std::vector<PlacedCaption> showCaptions() {
    std::vector<PlacedCaption> captions;
    for (const kelvinos::CaptionTable* table : kelvinos::CAPTION_TABLES) {
        for (int16_t i = 0; i < table->count; ++i) {
            const kelvinos::CaptionCue& cue = table->cues[i];
            // Half a cell to the left of the centre for each character: a text of 20 starts at 160
            // - 80 = 80.
            const int x = cue.x == kelvinos::CENTRED
                              ? SCREEN_CENTRE - CELL / 2 * static_cast<int>(std::strlen(cue.text))
                              : cue.x;
            // Cue times count from their table's own clock base; adding it puts all tables on one
            // count of frames. The text pointer is kept, not copied, so the table must outlive the
            // caption.
            captions.push_back({table->clockBase + cue.first, table->clockBase + cue.last, x, cue.y,
                                cue.text, englishFor(cue.text)});
        }
    }
    return captions;
}

const std::vector<Subtitle>& showSubtitles() {
    // Built on the first call and never changed, so pointers into the list stay good until the
    // process shuts down.
    static const std::vector<Subtitle> subtitles = buildSubtitles(showCaptions());
    return subtitles;
}

std::vector<Subtitle> clipSubtitles(const std::vector<Subtitle>& subtitles, long from, long end) {
    std::vector<Subtitle> clipped;
    for (const Subtitle& subtitle : subtitles) {
        if (subtitle.last < from || subtitle.first >= end)
            continue;
        Subtitle& kept = clipped.emplace_back(subtitle);
        // For a clip from 100 to 200, a subtitle on frames 90 to 120 becomes 0 to 20, and one on
        // 150 to 250 becomes 50 to 99, since end itself is outside the clip.
        kept.first = std::max(subtitle.first, from) - from;
        kept.last = std::min(subtitle.last, end - 1) - from;
    }
    return clipped;
}

const Subtitle* subtitleAt(const std::vector<Subtitle>& subtitles, long frame) {
    // Finds the first subtitle that starts after the frame; the one before it is the only one that
    // can cover it. This needs the list in time order without overlaps. With subtitles on 10 to 20
    // and 30 to 40, frame 25 finds the first as candidate and gives null, as 25 is past 20.
    const auto after = std::upper_bound(subtitles.begin(), subtitles.end(), frame,
                                        [](long f, const Subtitle& s) { return f < s.first; });
    if (after == subtitles.begin())
        return nullptr;
    const Subtitle& candidate = *(after - 1);
    return frame <= candidate.last ? &candidate : nullptr;
}

bool parseSubtitleLanguage(const std::string& name, SubtitleLanguage& language) {
    if (name == "pt") {
        language = SubtitleLanguage::Portuguese;
    } else if (name == "en") {
        language = SubtitleLanguage::English;
    } else {
        // An unknown name leaves the caller's language as it was; parseSubtitleChoice does the
        // same with its choice.
        return false;
    }
    return true;
}

bool parseSubtitleChoice(const std::string& name, SubtitleChoice& choice) {
    SubtitleLanguage language = SubtitleLanguage::Portuguese;
    if (name == "off") {
        choice = SubtitleChoice::Off;
    } else if (parseSubtitleLanguage(name, language)) {
        choice = language == SubtitleLanguage::English ? SubtitleChoice::English
                                                       : SubtitleChoice::Portuguese;
    } else {
        return false;
    }
    return true;
}

SubtitleChoice nextSubtitleChoice(SubtitleChoice choice) {
    switch (choice) {
        case SubtitleChoice::Off:
            return SubtitleChoice::Portuguese;
        case SubtitleChoice::Portuguese:
            return SubtitleChoice::English;
        case SubtitleChoice::English:
            break;
    }
    return SubtitleChoice::Off;
}

const std::string* showSubtitleText(SubtitleChoice choice, long frame) {
    if (choice == SubtitleChoice::Off)
        return nullptr;
    const Subtitle* subtitle = subtitleAt(showSubtitles(), frame);
    if (!subtitle)
        return nullptr;
    // Points into the list kept by showSubtitles, so the caller must not free it.
    return &subtitle->text(choice == SubtitleChoice::English ? SubtitleLanguage::English
                                                             : SubtitleLanguage::Portuguese);
}

const char* subtitleChoiceName(SubtitleChoice choice) {
    switch (choice) {
        case SubtitleChoice::Off:
            return "Legendas desligadas / Subtitles off";
        case SubtitleChoice::Portuguese:
            return "Legendas em portugu\u00eas";
        case SubtitleChoice::English:
            break;
    }
    return "English subtitles";
}

}  // namespace frontend
