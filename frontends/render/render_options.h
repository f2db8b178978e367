// kelvinos2-render's command line: what it was asked to write, and how.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frontends/common/subtitle_track.h"

namespace render {

// The help text, printed by --help and after a usage error.
extern const char* const USAGE;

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
    long frame = -1;
    long from = 0;           // --from and --to: the frames of --gif, --webp, --png DIR and --video
    long to = -1;            // -1: to the end
    bool overwrite = false;  // --png DIR may replace the frames DIR holds
    int scale = 1;
    bool scaleGiven = false;  // --scale K; else the video has its own size
    bool lossless = false;    // --video exact, pixel for pixel
    std::optional<bool> aspect;
};

// Reads the arguments after the program's name. --help prints USAGE and exits
// with 0; a usage error prints its message and USAGE on standard error and
// exits with 2. Output paths come back absolute.
Options parseOptions(int argc, char** argv);

}  // namespace render
