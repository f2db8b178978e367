// kelvinos2-render's command line: what it was asked to write, and how.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frontends/common/player_entry.h"
#include "frontends/common/subtitle_track.h"

namespace render {

struct Options {
    std::string dataDir;
    std::string tracePath;
    std::string romFontPath;
    std::string fontPath;
    std::map<long, std::vector<uint8_t>> keys;  // frame -> bytes, in the order given
    std::string gifPath;
    std::string webpPath;
    std::string pngPath;
    std::string videoPath;
    std::string subtitlesPath;
    frontend::SubtitleLanguage subtitleLanguage = frontend::SubtitleLanguage::Portuguese;
    std::string subtitleLanguageGivenBy;  // --subtitles or --subtitle-language, if given
    long frame = -1;
    long from = 0;           // --from and --to: the frames of --gif, --webp, --png DIR and --video
    long to = -1;            // -1: to the end
    bool overwrite = false;  // --png DIR may replace the frames DIR holds
    int scale = 1;
    bool scaleGiven = false;  // --scale K; else the video has its own size
    bool lossless = false;    // --video exact, pixel for pixel
    std::optional<bool> aspect;
    bool quiet = false;        // no banner, no progress line
    std::optional<int> plays;  // --loop N: the GIF and WebP play N times (0: for ever)
    std::string startGivenBy;  // --from, --start or --start-frame, if one gave `from`
};

// The last frame an export can hold: every tick's picture, to the dimming's last.
long lastExportFrame();

// The combination of options, once all are read: "" if it makes sense, else
// what is wrong with it (a clip with nothing to clip, a file name whose
// extension says another format, --loop without an animation...).
std::string combinationError(const Options& options);

class RenderCommandLine {
  public:
    RenderCommandLine();
    RenderCommandLine(const RenderCommandLine&) = delete;
    RenderCommandLine& operator=(const RenderCommandLine&) = delete;

    frontend::ProgramEntry& entry() { return entry_; }
    const frontend::ProgramEntry& entry() const { return entry_; }

    // Reads the arguments after argv[0] into options(), output paths made
    // absolute. The status to end with (--help, --version, a mistake), or
    // nothing when there is something to write.
    std::optional<int> read(int argc, const char* const* argv);
    const Options& options() const { return options_; }

  private:
    void addRows();

    frontend::ProgramEntry entry_;
    Options options_;
};

}  // namespace render
