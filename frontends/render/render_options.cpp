#include "frontends/render/render_options.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "driver/show_entry.h"
#include "frontends/common/data_dir.h"
#include "frontends/common/subtitle_file.h"
#include "frontends/common/version.h"

namespace render {

const char* const USAGE =
    "usage: kelvinos2-render [options] OUTPUT...\n"
    "Plays the show headless on virtual time, as fast as the machine allows, and writes\n"
    "at least one OUTPUT: --gif, --webp, --png, --video, --subtitles or --trace.\n"
    "\n"
    "  --data DIR       run the show in DIR, where it reads KELV2.PCX, GARRA.PCX, SCEN2.PCX\n"
    "                   (default: the pictures that come with the program)\n"
    "  --key N:B        put byte B (0-255) into the keyboard queue before frame N's key test\n"
    "                   (frames from 0, the 15 dimming frames included); repeatable\n"
    "  --trace FILE     write every mode set, port write, present and key read to FILE\n"
    "  --font FILE      use the 1,024-byte ROM font table in FILE (e.g. dumped from a PC)\n"
    "                   in place of the built-in one\n"
    "  --rom-font FILE  write the 1,024-byte ROM font table to FILE and exit\n"
    "\n"
    "Export: one picture per tick of the PC timer (18.2065 a second), as the monitor shows\n"
    "it for that tick. Outputs can be combined; each appears only once complete.\n"
    "  --gif FILE       the whole show as an animated GIF with exact colours, looping\n"
    "  --webp FILE      the whole show as an animated lossless WebP, exact colours, looping\n"
    "  --png DIR        every frame as DIR/frame-0000.png, frame-0001.png, ...; DIR is made\n"
    "                   if it is missing, and gets the frames once they are all written\n"
    "  --overwrite      with --png DIR: replace the frames (frame-*.png) DIR holds already\n"
    "  --frame N        with --png FILE: frame N alone (from 0) as the PNG file FILE\n"
    "  --from N         --gif, --webp, --png DIR, --video and --subtitles start at frame N\n"
    "                   (from 0), with that frame's whole picture and colours; PNG files\n"
    "                   keep the show's numbers; subtitles are timed from frame N\n"
    "  --to N           ... and end with frame N (default: the show's last)\n"
    "  --video FILE     a video at the timer's exact rate, through the ffmpeg program\n"
    "                   (Debian package ffmpeg): MP4, or Matroska for FILE.mkv; H.264 in\n"
    "                   4:2:0 that every player takes, 1440 x 1080 (4:3), each pixel a\n"
    "                   sharp block (1920 x 1200 with --no-aspect; with --scale K, K x K);\n"
    "                   the words as subtitles players can switch on, Portuguese and English\n"
    "  --lossless       with --video: every pixel exact, as --png gives it (320 x 240, or as\n"
    "                   --scale and --no-aspect say): H.264 in RGB, or FFV1 in FILE.mkv\n"
    "  --subtitles FILE the words of the show as subtitles, WebVTT (FILE.vtt) or SubRip\n"
    "                   (FILE.srt); by themselves they need no pictures and no playing\n"
    "  --subtitle-language pt|en\n"
    "                   the language of --subtitles: pt, as the show (default), or en\n"
    "  --scale K        every pixel K x K (1 to 16; default 1: 320 x 200)\n"
    "  --aspect         show the screen as 4:3, 320 x 240 at scale 1 (default for video)\n"
    "  --no-aspect      keep the screen's 320 x 200 pixels (default for GIF and PNG)\n"
    "  --no-osd         taken as kelvinos2 takes it; no output ever has the players' display\n"
    "  --help           show this help\n"
    "  --version        show the version\n";

namespace {

constexpr int MAX_SCALE = 16;

[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "kelvinos2-render: %s\n%s", message.c_str(), USAGE);
    std::exit(2);
}

bool parseNumber(const std::string& text, long low, long high, long& value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && value >= low && value <= high;
}

// Output paths stay where the user meant them when the show moves to its picture directory.
std::string absolutePath(const std::string& path) {
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return absolute.empty() ? path : absolute.string();
}

}  // namespace

Options parseOptions(int argc, char** argv) {
    bool clipped = false;
    Options options;
    options.dataDir = frontend::defaultDataDir();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usageError(arg + " needs a value");
            if (argv[i + 1][0] == '\0')
                usageError(arg + " needs a value, not an empty one");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stderr);
            std::exit(0);
        } else if (arg == "--version") {
            std::printf("kelvinos2-render %s\n", frontend::programVersion());
            std::exit(0);
        } else if (arg == "--data") {
            options.dataDir = value();
        } else if (arg == "--trace") {
            options.tracePath = value();
        } else if (arg == "--rom-font") {
            options.romFontPath = value();
        } else if (arg == "--font") {
            options.fontPath = value();
        } else if (arg == "--key") {
            const std::string keyText = value();
            const size_t colon = keyText.find(':');
            long frame = 0;
            long byte = 0;
            if (colon == std::string::npos ||
                !parseNumber(keyText.substr(0, colon), 0, 1'000'000, frame) ||
                !parseNumber(keyText.substr(colon + 1), 0, 255, byte)) {
                usageError("--key wants FRAME:BYTE, BYTE from 0 to 255, not \"" + keyText + "\"");
            }
            // A key for a frame the show never reaches would silently do nothing.
            if (frame >= kelvinos::SHOW_FRAMES) {
                usageError("--key " + keyText + ": frame " + std::to_string(frame) +
                           " is past the end (the show has " +
                           std::to_string(kelvinos::SHOW_FRAMES) + " frames, 0 to " +
                           std::to_string(kelvinos::SHOW_FRAMES - 1) + ")");
            }
            options.keys[frame].push_back(static_cast<uint8_t>(byte));
        } else if (arg == "--gif") {
            options.gifPath = value();
        } else if (arg == "--webp") {
            options.webpPath = value();
        } else if (arg == "--png") {
            options.pngPath = value();
        } else if (arg == "--overwrite") {
            options.overwrite = true;
        } else if (arg == "--video") {
            options.videoPath = value();
        } else if (arg == "--subtitles") {
            options.subtitlesPath = value();
            if (!frontend::subtitleFormatFor(options.subtitlesPath)) {
                usageError("--subtitles wants a file name ending in .vtt or .srt, not \"" +
                           options.subtitlesPath + "\"");
            }
        } else if (arg == "--subtitle-language") {
            const std::string text = value();
            if (!frontend::parseSubtitleLanguage(text, options.subtitleLanguage))
                usageError("--subtitle-language wants pt or en, not \"" + text + "\"");
        } else if (arg == "--from" || arg == "--to") {
            const std::string text = value();
            if (!parseNumber(text, 0, 1'000'000, arg == "--from" ? options.from : options.to))
                usageError(arg + " wants a frame number from 0, not \"" + text + "\"");
            clipped = true;
        } else if (arg == "--frame") {
            const std::string text = value();
            if (!parseNumber(text, 0, 1'000'000, options.frame)) {
                usageError("--frame wants a frame number from 0, not \"" + text + "\"");
            }
        } else if (arg == "--scale") {
            const std::string text = value();
            long scale = 0;
            if (!parseNumber(text, 1, MAX_SCALE, scale)) {
                usageError("--scale wants a whole number from 1 to " + std::to_string(MAX_SCALE) +
                           ", not \"" + text + "\"");
            }
            options.scale = static_cast<int>(scale);
            options.scaleGiven = true;
        } else if (arg == "--lossless") {
            options.lossless = true;
        } else if (arg == "--aspect" || arg == "--no-aspect") {
            const bool aspect = arg == "--aspect";
            if (options.aspect && *options.aspect != aspect)
                usageError("--aspect and --no-aspect contradict each other: give one of them");
            options.aspect = aspect;
        } else if (arg == "--no-osd") {
            // The players' option: nothing of their display is ever exported.
        } else {
            usageError("unknown option \"" + arg + "\"");
        }
    }
    if (options.frame >= 0 && options.pngPath.empty())
        usageError("--frame needs --png FILE");
    if (clipped && options.frame >= 0)
        usageError("--from and --to are for a clip; --frame N --png FILE writes one frame");
    if (clipped && options.gifPath.empty() && options.webpPath.empty() && options.pngPath.empty() &&
        options.videoPath.empty() && options.subtitlesPath.empty()) {
        usageError("--from and --to need --gif, --webp, --png DIR, --video or --subtitles");
    }
    if (options.to >= 0 && options.to < options.from) {
        usageError("--to " + std::to_string(options.to) + " comes before --from " +
                   std::to_string(options.from));
    }
    if (options.romFontPath.empty() && options.tracePath.empty() && options.gifPath.empty() &&
        options.webpPath.empty() && options.pngPath.empty() && options.videoPath.empty() &&
        options.subtitlesPath.empty()) {
        usageError("nothing to write: give --gif FILE, --png DIR, --video FILE or --trace FILE");
    }
    if (options.lossless && options.videoPath.empty())
        usageError("--lossless goes with --video FILE");
    if (options.overwrite && (options.pngPath.empty() || options.frame >= 0))
        usageError("--overwrite goes with --png DIR");
    for (std::string* path :
         {&options.tracePath, &options.romFontPath, &options.gifPath, &options.webpPath,
          &options.pngPath, &options.videoPath, &options.subtitlesPath}) {
        if (!path->empty())
            *path = absolutePath(*path);
    }
    return options;
}

}  // namespace render
