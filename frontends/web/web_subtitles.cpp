// The show's subtitles for the page, from the same cue tables the show draws:
//   JSON.parse(Module.ccall("kelvinos_subtitles_json", "string", [], []))
// gives {tickHz, subtitles: [{id, firstFrame, lastFrame, start, end, pt, en}]},
// frames counted from the show's first present, times in seconds, lines
// separated by "\n" (see frontends/common/subtitle_file.h).
#include <emscripten.h>

#include <string>

#include "frontends/common/subtitle_file.h"
#include "frontends/common/subtitle_track.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* kelvinos_subtitles_json() {
    static const std::string json = frontend::subtitlesJson(frontend::showSubtitles());
    return json.c_str();
}
