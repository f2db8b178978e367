/*
 * Writes a list of subtitles out as text: WebVTT or SubRip cues in one language, or one JSON
 * object with both. Frame numbers become milliseconds through frameMillis, and integer arithmetic
 * splits these into the clock or decimal form each output wants. Each kind of text gets its own
 * escaping before it goes in. Nothing here opens a file; callers get strings back.
 */
#include "frontends/common/subtitle_file.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

#include "frontends/common/tick_time.h"
#include "platform/emulated/emulator.h"

namespace frontend {

namespace {

// "mm:ss.ttt", with "hh:" before it from an hour on (ffmpeg's form); SubRip
// always has the hours and a comma.
std::string clockTime(long milliseconds, SubtitleFormat format) {
    // Each unit is cut from the total and then reduced by the next larger one; hours alone are not
    // reduced. For 3,725,042 ms: 1 hour, 62 % 60 = 2 minutes, 3725 % 60 = 5 seconds and 42
    // thousandths, so "01:02:05.042".
    const long hours = milliseconds / 3'600'000;
    const long minutes = milliseconds / 60'000 % 60;
    const long seconds = milliseconds / 1000 % 60;
    const long thousandths = milliseconds % 1000;
    char text[32];
    if (format == SubtitleFormat::SubRip) {
        std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld,%03ld", hours, minutes, seconds,
                      thousandths);
    } else if (hours > 0) {
        std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld.%03ld", hours, minutes, seconds,
                      thousandths);
    } else {
        std::snprintf(text, sizeof text, "%02ld:%02ld.%03ld", minutes, seconds, thousandths);
    }
    return text;
}

// Cue text in WebVTT must not hold markup characters of its own.
std::string escapedForWebVtt(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, the bytes of accented UTF-8 letters are negative and would pass
        // the test for control characters below. As unsigned values they are 0x80 or more and are
        // copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A JSON number made from whole milliseconds, so no floating-point rounding comes in: 2197 gives
// 2.197, and 5 gives 0.005.
std::string seconds(long milliseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld.%03ld", milliseconds / 1000, milliseconds % 1000);
    return text;
}

}  // namespace

std::optional<SubtitleFormat> subtitleFormatFor(const std::string& path) {
    // Looks for whichever comes last, a dot or a slash. In "a.b/film" that is the slash, so the
    // folder's dot is not taken for the start of an extension.
    const size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.')
        return std::nullopt;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "vtt")
        return SubtitleFormat::WebVtt;
    if (extension == "srt")
        return SubtitleFormat::SubRip;
    return std::nullopt;
}

std::string formatSubtitles(const std::vector<Subtitle>& subtitles, SubtitleLanguage language,
                            SubtitleFormat format) {
    std::string out = format == SubtitleFormat::WebVtt ? "WEBVTT\n" : "";
    long number = 0;
    for (const Subtitle& subtitle : subtitles) {
        // The last frame is inclusive, so a cue ends when the frame after it begins. Subtitles on
        // adjoining frames therefore meet without a gap.
        const std::string times = clockTime(frameMillis(subtitle.first), format) + " --> " +
                                  clockTime(frameMillis(subtitle.last + 1), format);
        if (format == SubtitleFormat::WebVtt) {
            // The blank line that parts cues goes before each one here, after the header line;
            // SubRip has it after each cue instead.
            out += "\n" + times + "\n" + escapedForWebVtt(subtitle.text(language)) + "\n";
        } else {
            out +=
                std::to_string(++number) + "\n" + times + "\n" + subtitle.text(language) + "\n\n";
        }
    }
    return out;
}

std::string subtitlesJson(const std::vector<Subtitle>& subtitles) {
    // 1,193,182 / 65,536 is exact in 17 significant digits.
    char rate[64];
    std::snprintf(rate, sizeof rate, "%.17g", emulator::PIT_HZ);
    std::string out = std::string("{\"tickHz\":") + rate + ",\"subtitles\":[";
    long id = 0;
    for (const Subtitle& subtitle : subtitles) {
        // id is still 0 only for the first entry, which gets no comma before it; it is raised as
        // it is written, so ids count from 1.
        out += id == 0 ? "\n" : ",\n";
        out += "{\"id\":" + std::to_string(++id) +
               ",\"firstFrame\":" + std::to_string(subtitle.first) +
               ",\"lastFrame\":" + std::to_string(subtitle.last) +
               ",\"start\":" + seconds(frameMillis(subtitle.first)) +
               ",\"end\":" + seconds(frameMillis(subtitle.last + 1)) +
               ",\"pt\":" + jsonString(subtitle.portuguese) +
               ",\"en\":" + jsonString(subtitle.english) + "}";
    }
    return out + "\n]}\n";
}

}  // namespace frontend
