// Subtitles as files: WebVTT, SubRip, and JSON for the web page.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frontends/common/subtitle_track.h"

namespace frontend {

enum class SubtitleFormat { WebVtt, SubRip };

// The format a file name asks for by its extension (.vtt or .srt, in any case).
std::optional<SubtitleFormat> subtitleFormatFor(const std::string& path);

// The file's text. WebVTT is written as ffmpeg writes it, so that a track
// taken back out of a video matches it byte for byte; SubRip with LF line ends.
std::string formatSubtitles(const std::vector<Subtitle>& subtitles, SubtitleLanguage language,
                            SubtitleFormat format);

// Both languages, with their frames and times, as one JSON object:
// {"tickHz":18.206512451171875, "subtitles":[{"id":1,"firstFrame":40,"lastFrame":149,
//   "start":2.197,"end":8.239,"pt":"...","en":"..."}, ...]}
// start and end in seconds; text lines separated by "\n".
std::string subtitlesJson(const std::vector<Subtitle>& subtitles);

}  // namespace frontend
