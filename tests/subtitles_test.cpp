// The show's words as text: accents, the translation, subtitles from the cue
// tables, and the files the renderer writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/common/caption_text.h"
#include "frontends/common/subtitle_file.h"
#include "frontends/common/subtitle_selection.h"
#include "frontends/common/subtitle_track.h"
#include "script/caption_timeline.h"
#include "script/caption_translations.h"
#include "tests/file_contents.h"
#include "tests/program_runner.h"

namespace {

using testing_support::readFile;

using frontend::PlacedCaption;
using frontend::Subtitle;
using frontend::SubtitleFormat;
using frontend::SubtitleLanguage;

// Lists the cues table by table. The pointers lead into the tables themselves, so nothing is
// copied, and a text used by several cues comes up once for each of them.
std::vector<const kelvinos::CaptionCue*> everyCue() {
    std::vector<const kelvinos::CaptionCue*> cues;
    for (const kelvinos::CaptionTable* table : kelvinos::CAPTION_TABLES) {
        for (int16_t i = 0; i < table->count; ++i)
            cues.push_back(&table->cues[i]);
    }
    return cues;
}

// The three characters a caption writes after a letter to accent it. They take no cell of their
// own, which is what the cell count further down relies on.
bool isMark(char c) {
    return c == '\'' || c == '~' || c == '^';
}

// Code points of UTF-8 text; -1 if it is not well formed.
long codePoints(const std::string& text) {
    long count = 0;
    for (size_t i = 0; i < text.size();) {
        // The cast matters: where char is signed, a byte such as 0xC3 would be negative and the
        // comparisons and shifts below would go wrong.
        const auto lead = static_cast<unsigned char>(text[i]);
        // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4
        // is 14, so three. Zero stands for what is refused, a stray continuation byte or the lead
        // of a four-byte sequence.
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : 0;
        // Checked before the loop below reads ahead, so a sequence cut off by the end of the text
        // gives -1 and is not read past.
        if (length == 0 || i + length > text.size())
            return -1;
        // The bytes after the lead must have the form 10xxxxxx.
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80)
                return -1;
        }
        i += length;
        ++count;
    }
    return count;
}

TEST(CaptionText, AccentMarksBecomeLetters) {
    const struct {
        const char* caption;
        const char* text;
    } cases[] = {
        {"Na~o", "N\u00e3o"},
        {"voce^", "voc\u00ea"},
        {"Fa'cil", "F\u00e1cil"},
        {"NA~O CONSIGO", "N\u00c3O CONSIGO"},
        {"Cai'ssem", "Ca\u00edssem"},
        {"no's?", "n\u00f3s?"},
        {"plain text, 1.5", "plain text, 1.5"},
        // A letter Latin-1 has not accented takes a combining mark.
        {"c'", "c\u0301"},
        {"x~y^", "x\u0303y\u0302"},
        // A second mark on the same letter combines with it too.
        {"a'~", "\u00e1\u0303"},
        // With no letter before it, a mark is only itself.
        {"'a", "'a"},
        {"5' ~ ^", "5' ~ ^"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frontend::captionText(c.caption), c.text) << c.caption;
}

// Compares code points with cells, so it also demands that an accented letter in a cue comes out
// as one precomposed character. A caption with "c'" would fail here: one cell, but two code
// points, the letter and its combining mark.
TEST(CaptionText, EveryCueBecomesOneCharacterACell) {
    for (const kelvinos::CaptionCue* cue : everyCue()) {
        const std::string text = frontend::captionText(cue->text);
        long cells = 0;
        // "Na~o" counts 3 cells, since the tilde shares the cell of its a.
        for (const char* c = cue->text; *c; ++c)
            cells += !isMark(*c);
        EXPECT_EQ(codePoints(text), cells) << cue->text << " -> " << text;
        // A mark still in the text had no letter before it to join.
        for (const char c : text)
            EXPECT_FALSE(isMark(c)) << cue->text << " -> " << text;
    }
}

// Checks both directions: a cue without English, and a translation left behind after its caption
// was reworded or removed.
TEST(CaptionTranslation, EveryCueHasOneAndEveryOneHasACue) {
    std::set<std::string> used;
    for (const kelvinos::CaptionCue* cue : everyCue()) {
        const char* english = frontend::englishFor(cue->text);
        // Has to be an ASSERT, since strlen on the next line cannot take a null pointer.
        ASSERT_NE(english, nullptr) << "no English for \"" << cue->text << "\"";
        EXPECT_GT(std::strlen(english), 0u) << cue->text;
        used.insert(cue->text);
    }
    for (const kelvinos::CaptionTranslation& translation : kelvinos::CAPTION_TRANSLATIONS)
        EXPECT_TRUE(used.count(translation.caption))
            << "no cue says \"" << translation.caption << "\" any more";
}

// Naming the vector type here lets the tests pass bare braced lists. The fields are first frame,
// last frame, x, y, the caption with its accent marks, and the English.
std::vector<Subtitle> built(const std::vector<PlacedCaption>& captions) {
    return frontend::buildSubtitles(captions);
}

// Compares field by field, so that a failure names the field and the subtitle's index.
void expectSubtitles(const std::vector<Subtitle>& subtitles,
                     const std::vector<Subtitle>& expected) {
    // Ends only this helper, not the calling test, but keeps the loop from indexing past the
    // shorter list.
    ASSERT_EQ(subtitles.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(subtitles[i].first, expected[i].first) << i;
        EXPECT_EQ(subtitles[i].last, expected[i].last) << i;
        EXPECT_EQ(subtitles[i].portuguese, expected[i].portuguese) << i;
        EXPECT_EQ(subtitles[i].english, expected[i].english) << i;
    }
}

// The lower line (y 150) is given first and must still come out second: the order follows y, not
// the input. The caption's marks are turned into letters on the way.
TEST(BuildSubtitles, LinesOnScreenTogetherAreOneSubtitleTopLineFirst) {
    expectSubtitles(built({{10, 19, 0, 150, "Ba'ixo", "Low"}, {10, 19, 0, 140, "Alto", "High"}}),
                    {{10, 19, "Alto\nB\u00e1ixo", "High\nLow"}});
}

// The set of lines changes at frames 20 and 30, so two captions make three subtitles. Both frame
// numbers are inclusive: "um" lasts to 29 and the split ends there, with "dois" alone from 30.
TEST(BuildSubtitles, AStaggeredLineSplitsTheTimeWhereItComesAndGoes) {
    expectSubtitles(
        built({{10, 29, 0, 100, "um", "one"}, {20, 39, 0, 50, "dois", "two"}}),
        {{10, 19, "um", "one"}, {20, 29, "dois\num", "two\none"}, {30, 39, "dois", "two"}});
}

// Frame 15 follows 14 directly, so the first two join as 10 to 19. Nothing is on screen at frame
// 20, so the third stays apart.
TEST(BuildSubtitles, CuesOfTheSameWordsInARowAreOneSubtitle) {
    // The same text again (another colour), and a gap of one frame.
    expectSubtitles(built({{10, 14, 0, 80, "Oi", "Hi"},
                           {15, 19, 0, 80, "Oi", "Hi"},
                           {21, 22, 0, 80, "Oi", "Hi"}}),
                    {{10, 19, "Oi", "Hi"}, {21, 22, "Oi", "Hi"}});
}

// Seven cells of 8 pixels from x 10 end at 66, where the first dot sits, so it belongs to the
// word. As the text is held at three dots, their arrival at frames 3 and 6 changes nothing, and
// the only split is at 5, where "Hm" appears on a row below.
TEST(BuildSubtitles, GrowingDotsJoinTheirLineAndAreHeldAtThree) {
    // "Olha..." is 7 cells from x 10: the dots follow at 66, 74.
    expectSubtitles(built({{0, 9, 10, 10, "Olha...", "Look..."},
                           {3, 9, 66, 10, ".", "."},
                           {6, 9, 74, 10, ".", "."},
                           {5, 9, 10, 90, "Hm", "Hmm"}}),
                    {{0, 4, "Olha...", "Look..."}, {5, 9, "Olha...\nHm", "Look...\nHmm"}});
}

// The first piece ends where x 24 begins and the next starts at 32. That free cell becomes one
// space in both languages, whereas a dot that touches its line is joined without one.
TEST(BuildSubtitles, PiecesOfARowWithRoomBetweenThemAreWordsApart) {
    // "Na~o" takes 3 cells (x 0 to 23); "sei" starts a cell later.
    expectSubtitles(built({{0, 1, 0, 10, "Na~o", "Don't"}, {0, 1, 32, 10, "sei", "know"}}),
                    {{0, 1, "N\u00e3o sei", "Don't know"}});
}

// The fallback is the converted text with its real accent, not the raw caption.
TEST(BuildSubtitles, AMissingTranslationShowsThePortuguese) {
    expectSubtitles(built({{0, 1, 0, 10, "Na~o", nullptr}}), {{0, 1, "N\u00e3o", "N\u00e3o"}});
}

// The end of the stretch is exclusive, although a subtitle's last frame is inclusive. Clipping to
// 40 and 65 cuts 60 to 69 down to 60 to 64, which counted from 40 is 20 to 24. For the same reason
// an end of 10 leaves out a subtitle starting at 10, and an end of 11 keeps one frame of it.
TEST(Subtitles, ClippedToAStretchOfFramesAndCountedFromItsStart) {
    const std::vector<Subtitle> subtitles = {
        {10, 19, "a", "a"}, {30, 49, "b", "b"}, {60, 69, "c", "c"}};
    expectSubtitles(frontend::clipSubtitles(subtitles, 40, 65),
                    {{0, 9, "b", "b"}, {20, 24, "c", "c"}});
    expectSubtitles(frontend::clipSubtitles(subtitles, 0, 10), {});
    expectSubtitles(frontend::clipSubtitles(subtitles, 0, 11), {{10, 10, "a", "a"}});
}

// Probes both edges of the ranges: 19 and 20 fall in neighbouring subtitles, 30 in the gap after
// the second, 50 just past the last.
TEST(Subtitles, TheOneOnScreenAtAFrame) {
    const std::vector<Subtitle> subtitles = {
        {10, 19, "a", "a"}, {20, 29, "b", "b"}, {40, 49, "c", "c"}};
    const struct {
        long frame;
        const char* text;  // null: none
    } cases[] = {{0, nullptr}, {9, nullptr},  {10, "a"}, {19, "a"}, {20, "b"},
                 {29, "b"},    {30, nullptr}, {45, "c"}, {49, "c"}, {50, nullptr}};
    for (const auto& c : cases) {
        const Subtitle* found = frontend::subtitleAt(subtitles, c.frame);
        if (!c.text) {
            EXPECT_EQ(found, nullptr) << c.frame;
        } else {
            ASSERT_NE(found, nullptr) << c.frame;
            EXPECT_EQ(found->portuguese, c.text) << c.frame;
        }
    }
}

// Case does not matter, only the last extension counts, and a dot in a directory name is no
// extension. A name that is nothing but ".vtt" is accepted.
TEST(SubtitleFile, FormatByExtension) {
    const struct {
        const char* path;
        std::optional<SubtitleFormat> format;
    } cases[] = {{"show.vtt", SubtitleFormat::WebVtt}, {"dir/SHOW.SRT", SubtitleFormat::SubRip},
                 {"show.srt.txt", std::nullopt},       {"show", std::nullopt},
                 {"a.vtt/show", std::nullopt},         {".vtt", SubtitleFormat::WebVtt}};
    for (const auto& c : cases)
        EXPECT_EQ(frontend::subtitleFormatFor(c.path), c.format) << c.path;
}

// The second subtitle lasts a single frame just past the hour, to bring in the hours field. Frame
// 65545 at about 54.9254 ms a frame starts at 3,600,085 ms. Its text holds the characters WebVTT
// must escape.
const std::vector<Subtitle> FIXTURE = {{40, 149, "- T\u00edtulo -", "- Title -"},
                                       {65545, 65545, "a < b & c\nd", "x > y"}};

// A subtitle ends where the frame after its last one begins: for 40 to 149 that is 150 frames,
// 8238.8 ms, rounded to 8.239. The hours are written only once they are needed, and <, > and & are
// escaped.
TEST(SubtitleFile, WebVttAsFfmpegWritesIt) {
    EXPECT_EQ(
        frontend::formatSubtitles(FIXTURE, SubtitleLanguage::Portuguese, SubtitleFormat::WebVtt),
        "WEBVTT\n"
        "\n00:02.197 --> 00:08.239\n- T\u00edtulo -\n"
        "\n01:00:00.085 --> 01:00:00.140\na &lt; b &amp; c\nd\n");
    EXPECT_EQ(frontend::formatSubtitles(FIXTURE, SubtitleLanguage::English, SubtitleFormat::WebVtt),
              "WEBVTT\n\n00:02.197 --> 00:08.239\n- Title -\n\n01:00:00.085 --> 01:00:00.140\nx "
              "&gt; y\n");
}

// Unlike WebVTT, this format always has the hours, puts a comma before the milliseconds, numbers
// its entries from 1 and leaves > as it is.
TEST(SubtitleFile, SubRipNumbered) {
    EXPECT_EQ(frontend::formatSubtitles(FIXTURE, SubtitleLanguage::English, SubtitleFormat::SubRip),
              "1\n00:00:02,197 --> 00:00:08,239\n- Title -\n\n"
              "2\n01:00:00,085 --> 01:00:00,140\nx > y\n\n");
}

// The rate is 1193182 / 65536 ticks a second. Frames are given beside the seconds, and the quotes,
// line break and backslash in the text must come out as JSON escapes.
TEST(SubtitleFile, JsonWithBothLanguages) {
    EXPECT_EQ(frontend::subtitlesJson({{40, 149, "\"Ol\u00e1\"\nb\\", "Hi"}}),
              "{\"tickHz\":18.206512451171875,\"subtitles\":[\n"
              "{\"id\":1,\"firstFrame\":40,\"lastFrame\":149,\"start\":2.197,\"end\":8.239,"
              "\"pt\":\"\\\"Ol\u00e1\\\"\\nb\\\\\",\"en\":\"Hi\"}\n]}\n");
}

// The fourth press checks that the cycle wraps round from off to Portuguese.
TEST(SubtitleSelection, TheKeyGoesOffPortugueseEnglishOff) {
    using frontend::SubtitleChoice;
    frontend::SubtitleSelection selection;
    EXPECT_FALSE(selection.on());
    const SubtitleChoice order[] = {SubtitleChoice::Portuguese, SubtitleChoice::English,
                                    SubtitleChoice::Off, SubtitleChoice::Portuguese};
    for (const SubtitleChoice expected : order) {
        selection.cycle(0);
        EXPECT_EQ(selection.choice(), expected);
    }
    const struct {
        const char* name;
        bool valid;
        SubtitleChoice choice;
    } names[] = {{"off", true, SubtitleChoice::Off},
                 {"pt", true, SubtitleChoice::Portuguese},
                 {"en", true, SubtitleChoice::English},
                 {"EN", false, SubtitleChoice::Off},
                 {"", false, SubtitleChoice::Off}};
    for (const auto& n : names) {
        // Starts at Off so that a refused name can be seen to leave Off behind. Names are matched
        // by case, so "EN" is refused.
        SubtitleChoice choice = SubtitleChoice::Off;
        EXPECT_EQ(frontend::parseSubtitleChoice(n.name, choice), n.valid) << n.name;
        EXPECT_EQ(choice, n.choice) << n.name;
    }
}

TEST(SubtitleSelection, ShowsTheCaptionOrForAMomentTheChoiceJustMade) {
    using Shown = frontend::SubtitleSelection::Shown;
    frontend::SubtitleSelection english(frontend::SubtitleChoice::English);
    // The title lasts from frame 40 to 149 and the first line from 280 to 349, so frame 200 has no
    // caption and frame 300 has one.
    EXPECT_EQ(english.shownAt(200), Shown{});  // between the title and the first line
    EXPECT_EQ(english.shownAt(300), (Shown{"Hey, where'd we go?", false}));
    // A selection made without a choice is off, so it shows nothing even while a caption is up.
    EXPECT_EQ(frontend::SubtitleSelection().shownAt(300), Shown{});

    frontend::SubtitleSelection pressed;
    // The flag in Shown is true for the note about the choice and false for a caption.
    pressed.cycle(200);  // to Portuguese, with nothing on screen
    EXPECT_EQ(pressed.shownAt(200), (Shown{"Legendas em portugu\u00eas", true}));
    // The note must be gone exactly NOTE_FRAMES after the key press. Expecting nothing at all also
    // needs that frame to be free of captions, so a longer note that reached frame 280 would break
    // this line.
    EXPECT_EQ(pressed.shownAt(200 + frontend::SubtitleSelection::NOTE_FRAMES), Shown{});
    EXPECT_EQ(pressed.shownAt(280), (Shown{"Cad\u00ea n\u00f3s?", false}));
}

// Keeps the dialogue table in the README in step with the cues: changing a caption or its English
// means changing its row there too.
TEST(ReadmeDialogue, EveryRowIsACaptionAndItsTranslation) {
    std::ifstream readme(std::string(KELVINOS_SOURCE_DIR) + "/README.md");
    std::string line;
    // Skips to the table's heading, which must match to the letter.
    while (std::getline(readme, line) && line != "| Portuguese | English |") {
    }
    // The stream has failed if the file could not be opened or ended before the heading was found.
    ASSERT_TRUE(readme) << "no table of the dialogue in the README";
    std::getline(readme, line);  // |---|---|
    int rows = 0;
    while (std::getline(readme, line) && line.starts_with("| ")) {
        // Searching from 2 steps over the bar that opens the row.
        const size_t bar = line.find(" | ", 2);
        ASSERT_NE(bar, std::string::npos) << line;
        const std::string portuguese = line.substr(2, bar - 2);
        // The 5 is the three characters of the middle " | " and the two of the closing " |". In "|
        // Oi | Hi |", 11 long, bar is 4, so the English starts at 7 and has 11 - 4 - 5 = 2
        // characters.
        const std::string english = line.substr(bar + 3, line.size() - bar - 5);
        bool found = false;
        for (const kelvinos::CaptionCue* cue : everyCue()) {
            found = found || (frontend::captionText(cue->text) == portuguese &&
                              english == frontend::englishFor(cue->text));
        }
        EXPECT_TRUE(found) << "the README's \"" << portuguese << "\" / \"" << english
                           << "\" is no caption and its English";
        ++rows;
    }
    // Guards against passing on a table that was cut short or whose rows no longer start as
    // expected.
    EXPECT_GT(rows, 5);
}

// A WebVTT file as (start, end, text) in milliseconds.
struct Cue {
    // The start belongs to the cue and the end does not, which is how linesAt compares them.
    long start;
    long end;
    std::string text;
};

// Takes both forms of a WebVTT time, with and without hours, and returns milliseconds: "00:02.197"
// gives 2197 and "01:00:00.085" gives 3600085.
long parseTime(const std::string& text) {
    long parts[3] = {0, 0, 0};
    int count = 0;
    long thousandths = 0;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, ':'))
        parts[count++] = std::stol(part);  // the seconds part stops at the dot
    // Read as a whole number, which is right only for exactly three digits after the dot.
    thousandths = std::stol(text.substr(text.find('.') + 1));
    // The parts are counted from the end, since the first one is hours in one form and minutes in
    // the other.
    const long hours = count == 3 ? parts[0] : 0;
    const long minutes = parts[count - 2];
    const long seconds = parts[count - 1];
    return ((hours * 60 + minutes) * 60 + seconds) * 1000 + thousandths;
}

// Reads just as much of the format as these tests need: a line with an arrow opens a cue and a
// blank line closes it. Escapes such as &amp; stay as written in the file.
std::vector<Cue> readWebVtt(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "WEBVTT");
    std::vector<Cue> cues;
    while (std::getline(in, line)) {
        const size_t arrow = line.find(" --> ");
        // Passes over the blank lines between cues.
        if (arrow == std::string::npos)
            continue;
        Cue cue{parseTime(line.substr(0, arrow)), parseTime(line.substr(arrow + 5)), ""};
        // Joins the lines with line breaks but adds none at the end, so linesAt can split them
        // again.
        while (std::getline(in, line) && !line.empty())
            cue.text += (cue.text.empty() ? "" : "\n") + line;
        cues.push_back(cue);
    }
    return cues;
}

// The lines of the file's cue at the middle of `frame`.
std::vector<std::string> linesAt(const std::vector<Cue>& cues, long frame) {
    // The middle of a frame lies about 27 ms from either edge, so rounding times to the
    // millisecond cannot move it into a neighbouring cue. Frame 39 gives 2169.6, clearly before
    // the title's start at 2197.
    const double middle = (frame + 0.5) * 65536.0 * 1000.0 / 1193182.0;
    for (const Cue& cue : cues) {
        // When one cue ends on the very millisecond the next begins, the open end keeps the two
        // from both matching.
        if (cue.start <= middle && middle < cue.end) {
            std::vector<std::string> lines;
            std::istringstream in(cue.text);
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            return lines;
        }
    }
    return {};
}

// Compares whole lines, so a caption is found wherever it stands in a stack of several, but not as
// a part of a longer line.
bool shows(const std::vector<Cue>& cues, long frame, const std::string& line) {
    const std::vector<std::string> lines = linesAt(cues, frame);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Cuts a run of dots at the end down to three, as the subtitles hold them: "Olha....." becomes
// "Olha...". Shorter runs are left alone.
std::string heldDots(std::string text) {
    while (text.size() > 3 && text.ends_with("...."))
        text.pop_back();
    return text;
}

// Works out from the cue tables what should be on screen and compares it with the file the
// renderer wrote, at both edges of a cue and one frame outside them.
TEST(RendererSubtitles, EveryCueIsShownFromItsFirstClockValueToItsLast) {
    testing_support::TemporaryDirectory directory;
    const std::string path = directory.file("show.vtt");
    // No pictures needed: the words come from the cue tables alone.
    const auto result = testing_support::runProgram(
        testing_support::rendererPath(), {"--subtitles", path, "--data", directory.file("none")});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    const std::vector<Cue> cues = readWebVtt(path);
    ASSERT_FALSE(cues.empty());

    // Both frames are inclusive and count from the start of the show, after adding the table's
    // clockBase to the cue's own values.
    struct Range {
        long first;
        long last;
        std::string line;
    };
    std::vector<Range> ranges;
    for (const kelvinos::CaptionTable* table : kelvinos::CAPTION_TABLES) {
        for (int16_t i = 0; i < table->count; ++i) {
            const kelvinos::CaptionCue& cue = table->cues[i];
            // Such a dot never appears as a line by itself, so looking for it would fail.
            if (std::strcmp(cue.text, ".") != 0)  // a growing dot is part of its line
                ranges.push_back({table->clockBase + cue.first, table->clockBase + cue.last,
                                  heldDots(frontend::captionText(cue.text))});
        }
    }
    // Tells whether another cue with the same words is up at that frame, as when a caption changes
    // colour. With "Oi" at 10 to 14 and again at 15 to 19, frame 15 rightly still shows it, so the
    // check outside the first range must be skipped.
    auto coveredByAnother = [&](const Range& range, long frame) {
        for (const Range& other : ranges) {
            // Leaves out the range itself by its address, so callers must pass a reference to an
            // element of ranges, not a copy.
            if (&other != &range && other.line == range.line && frame >= other.first &&
                frame <= other.last)
                return true;
        }
        return false;
    };
    // The edges inside the range are always checked; the frames just outside only where no other
    // cue accounts for the words.
    for (const Range& range : ranges) {
        EXPECT_TRUE(shows(cues, range.first, range.line)) << range.line << " at " << range.first;
        EXPECT_TRUE(shows(cues, range.last, range.line)) << range.line << " at " << range.last;
        if (!coveredByAnother(range, range.first - 1)) {
            EXPECT_FALSE(shows(cues, range.first - 1, range.line)) << range.line;
        }
        if (!coveredByAnother(range, range.last + 1)) {
            EXPECT_FALSE(shows(cues, range.last + 1, range.line)) << range.line;
        }
    }
    // Between the captions nothing is shown.
    EXPECT_TRUE(linesAt(cues, 39).empty());
    // The title's last frame is 149, so this is the first one without it, as 39 is the last before
    // it.
    EXPECT_TRUE(linesAt(cues, 150).empty());
    // The last frame before the second table's clock starts.
    EXPECT_TRUE(linesAt(cues, kelvinos::CAPTION_TABLES[1]->clockBase - 1).empty());
}

// The caption on screen is cut at the show's last frame rather than running to its own end at 349:
// 315 frames are 17301.5 ms, written as 17,302. Captions after that are not written at all.
TEST(RendererSubtitles, AnEscEndsThemWithTheShow) {
    testing_support::TemporaryDirectory directory;
    const std::string path = directory.file("short.srt");
    // ESC in frame 300 ("Cade^ no's?", 280 to 349): the show's last frame is 314.
    const auto result =
        testing_support::runProgram(testing_support::rendererPath(),
                                    {"--key", "300:27", "--subtitles", path, "--subtitle-language",
                                     "en", "--data", directory.file("x")});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(readFile(path),
              "1\n00:00:02,197 --> 00:00:08,239\n- Kelvinos 2 -\n\n"
              "2\n00:00:15,379 --> 00:00:17,302\nHey, where'd we go?\n\n");
}

// Here the last frame asked for is included: 420 is frame 120 of the clip, so the end is 121
// frames, 6645.97 ms, written as 6,646. The second line starts at 350 - 300 = 50 frames, 2,746.
// With no language given, the words are Portuguese.
TEST(RendererSubtitles, AClipsAreTimedFromItsFirstFrame) {
    testing_support::TemporaryDirectory directory;
    const std::string path = directory.file("clip.srt");
    // Frames 300 to 420: the end of "Cade^ no's?" (280 to 349), all of "Onde
    // esta' voce^?" (350 to 409), the start of "E eu?" (410 to 469).
    const auto result = testing_support::runProgram(
        testing_support::rendererPath(),
        {"--from", "300", "--to", "420", "--subtitles", path, "--data", directory.file("x")});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(readFile(path),
              "1\n00:00:00,000 --> 00:00:02,746\nCad\u00ea n\u00f3s?\n\n"
              "2\n00:00:02,746 --> 00:00:06,042\nOnde est\u00e1 voc\u00ea?\n\n"
              "3\n00:00:06,042 --> 00:00:06,646\nE eu?\n\n");
}

TEST(RendererSubtitles, AnotherOutputBesideThemChangesNothing) {
    testing_support::TemporaryDirectory directory;
    // These runs need the real pictures, unlike the ones above, because the GIF has to draw the
    // frames.
    const std::string data = std::string(KELVINOS_SOURCE_DIR) + "/data";
    // Takes the arguments by value so it can add the common ones, and returns the file's contents.
    // A failed run is only an EXPECT, as ASSERT cannot be used where a value is returned.
    const auto write = [&](const std::string& name, std::vector<std::string> arguments) {
        const std::string path = directory.file(name);
        arguments.insert(arguments.end(), {"--data", data, "--key", "400:27", "--subtitles", path});
        const auto result = testing_support::runProgram(testing_support::rendererPath(), arguments);
        EXPECT_EQ(result.exitStatus, 0) << name << ": " << result.standardError;
        return readFile(path);
    };
    const std::string alone = write("alone.vtt", {});
    // Without this, empty files would compare equal and the test would prove nothing. The line is
    // up from frame 350, before the ESC in frame 400, and the search stops short of the accented
    // letter.
    ASSERT_NE(alone.find("Onde est"), std::string::npos) << alone;
    // A trace takes no pictures of the frames; a GIF takes every one.
    EXPECT_EQ(write("trace.vtt", {"--trace", directory.file("show.trace")}), alone);
    EXPECT_EQ(write("gif.vtt", {"--gif", directory.file("show.gif")}), alone);
}

// Covers an unknown extension, an unknown language, a directory that does not exist and an option
// without its value.
TEST(RendererSubtitles, BadArgumentsAreRefusedAndWriteNothing) {
    testing_support::TemporaryDirectory directory;
    const std::vector<std::vector<std::string>> cases = {
        {"--subtitles", directory.file("show.txt")},
        {"--subtitles", directory.file("show.vtt"), "--subtitle-language", "fr"},
        {"--subtitles", directory.file("no/such/dir/show.vtt")},
        {"--subtitle-language"},
    };
    for (const auto& arguments : cases) {
        const auto result = testing_support::runProgram(testing_support::rendererPath(), arguments);
        EXPECT_EQ(result.exitStatus, 2) << arguments[0] << " " << arguments.back();
        EXPECT_NE(result.standardError.find("kelvinos2-render:"), std::string::npos);
    }
    // The second case names a valid file but a bad language, so the arguments must be checked
    // before the output is created.
    EXPECT_FALSE(std::ifstream(directory.file("show.vtt")).good());
    EXPECT_FALSE(std::ifstream(directory.file("show.txt")).good());
}

}  // namespace
