// The show's subtitles as a file beside the other exports.
#pragma once

#include <string>

#include "frontends/common/file_output.h"
#include "frontends/common/subtitle_track.h"

namespace render {

class SubtitleExport {
  public:
    // `path` ends in .vtt (WebVTT) or .srt (SubRip).
    SubtitleExport(const std::string& path, frontend::SubtitleLanguage language)
        : file_(path), language_(language) {}
    // Opens the file under its temporary name; on failure sets `error`.
    bool open(std::string& error);
    // Writes the subtitles of the show's frames `from` to `end` - 1, timed
    // from frame `from` as a clip of them is, and gives the file its name. On
    // failure nothing is left and `error` says why.
    bool finish(long from, long end, std::string& error);

  private:
    frontend::OutputFile file_;
    frontend::SubtitleLanguage language_;
};

}  // namespace render
