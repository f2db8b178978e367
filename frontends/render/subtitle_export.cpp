/*
 * Writes the show's subtitles to one file in the format its name selects; open() has to succeed
 * before finish() formats, writes and commits.
 */
#include "frontends/render/subtitle_export.h"

#include "frontends/common/subtitle_file.h"

namespace render {

bool SubtitleExport::open(std::string& error) {
    if (!frontend::subtitleFormatFor(file_.path())) {
        error = file_.path() + ": a subtitle file's name ends in .vtt (WebVTT) or .srt (SubRip)";
        return false;
    }
    return file_.open(error);
}

bool SubtitleExport::finish(long from, long end, std::string& error) {
    // The format is dereferenced unchecked, relying on open() having refused other names.
    const std::string text =
        frontend::formatSubtitles(frontend::clipSubtitles(frontend::showSubtitles(), from, end),
                                  language_, *frontend::subtitleFormatFor(file_.path()));
    return file_.write(reinterpret_cast<const uint8_t*>(text.data()), text.size(), error) &&
           file_.commit(error);
}

}  // namespace render
