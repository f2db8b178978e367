/*
 * Turns the renderer's arguments into one Options value and refuses combinations that make no
 * sense. The constructor fills the shared entry's option table with rows whose callbacks check one
 * value and store it in options_. read() runs that table over argv, merges in what the shared
 * entry keeps in its own common options, has combinationError() judge the whole, and only then
 * makes the output paths absolute. A callback can compare its value only with what is already
 * stored, so rules between different options wait for combinationError(). The callbacks point into
 * this object's options_, which therefore has to stay in place while the table is in use.
 */
#include "frontends/render/render_options.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "driver/show_entry.h"
#include "frontends/common/subtitle_file.h"
#include "frontends/common/tick_time.h"
#include "frontends/common/whole_number.h"

namespace render {

namespace {

const char* const SUMMARY =
    "Plays the show headless on virtual time, as fast as the machine allows, and writes\n"
    "at least one OUTPUT: --gif, --webp, --png, --video, --subtitle-file or --trace.";

const char* const EPILOGUE =
    "Older spellings, still understood: --subtitles FILE.vtt (or .srt) for --subtitle-file,\n"
    "and --subtitle-language pt|en for --subtitles pt|en.\n"
    "\n"
    "Exit status: 0 when everything asked for is written; 1 when the show cannot play\n"
    "(a picture missing or damaged); 2 for a mistake on the command line, a file it names\n"
    "that cannot be used, or an output that cannot be written; 128 + N when signal N\n"
    "stopped it (nothing is kept then).\n";

constexpr long MAX_SCALE = 16;
constexpr long MAX_PLAYS = 65535;  // the loop counts of GIF and WebP are 16 bits

// Output paths stay where the user meant them when the show moves to its picture directory.
std::string absolutePath(const std::string& path) {
    // The overload with an error_code reports failure by an empty path instead of throwing; the
    // text is then kept as typed.
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return absolute.empty() ? path : absolute.string();
}

// A frame of an export, 0 to the last: false with `error` naming `option` otherwise.
bool exportFrame(const std::string& option, const std::string& text, long& frame,
                 std::string& error) {
    const auto value = frontend::wholeNumber(text);
    if (!value) {
        error = option + " wants a frame number from 0, not \"" + text + "\"";
        return false;
    }
    // The last frame itself is allowed: if SHOW_FRAMES were 100, 99 would pass and 100 would be
    // refused.
    if (*value > lastExportFrame()) {
        error = option + " " + text + " is past the end (the show has " +
                std::to_string(kelvinos::SHOW_FRAMES) + " frames, 0 to " +
                std::to_string(lastExportFrame()) + ")";
        return false;
    }
    // `frame` is written only once the value has passed both tests, so a refused one leaves it as
    // it was.
    frame = static_cast<long>(*value);
    return true;
}

// The extension of the file `path` names, in lower case: "gif"; "" if none.
std::string extensionOf(const std::string& path) {
    // Taking the file name first keeps a dot in a directory from counting: "out.d/show" has no
    // extension.
    const std::string name = std::filesystem::path(path).filename().string();
    const size_t dot = name.rfind('.');
    // A dot in front marks a hidden file, so ".gif" has no extension, while "a.b.GIF" gives "gif"
    // because the last dot decides.
    if (dot == std::string::npos || dot == 0)
        return "";
    std::string extension = name.substr(dot + 1);
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold for bytes above 127.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// A name whose extension says a picture, video or subtitle format other than
// the output's would be a file that misleads whatever opens it. Names with
// no extension, or one that says no such format (a.out, x.tmp), are the user's.
std::string formatMismatch(const std::string& option, const std::string& path,
                           std::initializer_list<const char*> formats, const std::string& what) {
    static const char* const MEDIA[] = {"gif",  "webp", "png",  "apng", "jpg", "jpeg",
                                        "bmp",  "tif",  "tiff", "mp4",  "m4v", "mkv",
                                        "webm", "avi",  "mov",  "ogv",  "vtt", "srt"};
    const std::string extension = extensionOf(path);
    // An empty extension is not in the list either, so a path that was not given, or has no
    // extension, passes here.
    if (std::find(std::begin(MEDIA), std::end(MEDIA), extension) == std::end(MEDIA))
        return "";
    std::string names;
    size_t named = 0;
    // Collects the wanted endings while looking for a match; a match returns at once and drops
    // them. For mp4, m4v and mkv the text becomes ".mp4, .m4v or .mkv". A single format gets no
    // separator, since the test for the first comes before the test for the last.
    for (const char* format : formats) {
        if (extension == format)
            return "";
        ++named;
        names += std::string(named == 1                ? ""
                             : named == formats.size() ? " or "
                                                       : ", ") +
                 "." + format;
    }
    return option + " writes " + what + ": give it a name ending in " + names + ", not " +
           std::filesystem::path(path).filename().string();
}

// The row keeps a reference to `flag`, so the variable has to outlive the table that holds the
// row.
frontend::OptionRow flagRow(const char* name, const char* help, bool& flag) {
    return {name, "", help, [&flag](const std::string&, std::string&) {
                flag = true;
                return true;
            }};
}

// Stores the text unchecked, through a reference that has to outlive the row. Its extension is
// looked at in combinationError() and it becomes absolute in read().
frontend::OptionRow pathRow(const char* name, const char* value, const char* help,
                            std::string& path) {
    return {name, value, help, [&path](const std::string& text, std::string&) {
                path = text;
                return true;
            }};
}

}  // namespace

long lastExportFrame() {
    return kelvinos::SHOW_FRAMES - 1;
}

// Returns at the first rule broken, so the order of the tests decides which message the user sees
// when several apply. "Not given" is read from the defaults: an empty path, -1 for `frame` and
// `to`, no value in `plays`.
std::string combinationError(const Options& options) {
    // `from` cannot show whether a start was asked for, since its default 0 is also what --from 0
    // gives; startGivenBy can.
    const bool clipped = !options.startGivenBy.empty() || options.to >= 0;
    const bool animation = !options.gifPath.empty() || !options.webpPath.empty();
    const bool pictures = animation || !options.pngPath.empty() || !options.videoPath.empty();
    if (options.frame >= 0 && options.pngPath.empty())
        return "--frame needs --png FILE";
    // The option that asked for a clip, for the messages.
    const std::string clip = !options.startGivenBy.empty() ? options.startGivenBy : "--to";
    // Covers --frame with --from, --start, --start-frame or --to: a single picture has no range to
    // cut.
    if (clipped && options.frame >= 0)
        return clip + " is for a clip; --frame N --png FILE writes one frame";
    // A trace or a ROM font does not count as something to clip: --from 10 with only --trace FILE
    // is refused.
    if (clipped && !pictures && options.subtitlesPath.empty())
        return clip +
               " makes a clip of --gif, --webp, --png DIR, --video or --subtitle-file: "
               "give one";
    // Equal ends pass: --from 5 --to 5 is a clip of one frame. startGivenBy is never empty in this
    // message, because without a start option `from` is 0 and no `to` from 0 up lies below it.
    if (options.to >= 0 && options.to < options.from) {
        return "--to " + std::to_string(options.to) + " comes before " + options.startGivenBy +
               " " + std::to_string(options.from);
    }
    // --rom-font alone is enough to pass, although it makes no export of the show.
    if (options.romFontPath.empty() && options.tracePath.empty() && !pictures &&
        options.subtitlesPath.empty()) {
        return "nothing to write: give --gif FILE, --webp FILE, --png DIR, --video FILE, "
               "--subtitle-file FILE or --trace FILE";
    }
    if (options.lossless && options.videoPath.empty())
        return "--lossless goes with --video FILE";
    // Only a folder of frames can be overwritten this way; with --frame, --png names a single file
    // and the option is refused.
    if (options.overwrite && (options.pngPath.empty() || options.frame >= 0))
        return "--overwrite goes with --png DIR";
    // Tests whether --loop was given, not its value, so --loop 0 needs an animation too.
    if (options.plays && !animation)
        return "--loop goes with --gif FILE or --webp FILE";
    // subtitleLanguage always holds a language, Portuguese by default, so only the name of the
    // option that set it tells whether one was asked for.
    if (!options.subtitleLanguageGivenBy.empty() && options.subtitlesPath.empty()) {
        return options.subtitleLanguageGivenBy +
               " is the language of --subtitle-file FILE: give that too, or leave it out";
    }
    // Without --frame the path names a directory, so "show.png" is taken as a slip and refused
    // before a folder of that name can be made.
    if (!options.pngPath.empty() && options.frame < 0 && extensionOf(options.pngPath) == "png")
        return "--png writes a folder of frames; for one picture add --frame N";
    // Paths not given are empty and pass formatMismatch(). --png is checked only with --frame,
    // since otherwise it is a folder. The subtitle file is absent because its extension was
    // already checked when the option was read.
    for (const std::string& error :
         {formatMismatch("--gif", options.gifPath, {"gif"}, "a GIF"),
          formatMismatch("--webp", options.webpPath, {"webp"}, "a WebP"),
          formatMismatch("--video", options.videoPath, {"mp4", "m4v", "mkv"},
                         "MP4, or Matroska for .mkv"),
          options.frame >= 0 ? formatMismatch("--png", options.pngPath, {"png"}, "a PNG")
                             : std::string()}) {
        if (!error.empty())
            return error;
    }
    return "";
}

// entry_ and options_ are both built before the body runs, which addRows() needs: it fills the
// table of the one with callbacks that write to the other.
RenderCommandLine::RenderCommandLine()
    : entry_("kelvinos2-render", "[options] OUTPUT...", SUMMARY, lastExportFrame()) {
    addRows();
}

// First adapts rows the shared entry already has, then adds the renderer's own. The pointers from
// find() are used directly, so --start, --start-frame and --subtitles have to be in the table by
// now.
void RenderCommandLine::addRows() {
    frontend::OptionTable& table = entry_.options();
    table.find("--start")->help =
        "start --gif, --webp, --png DIR, --video and --subtitle-file at TIME\n"
        "into the show: seconds (75, 72.5) or m:ss (1:15); see --from";
    table.find("--start-frame")->help = "the same as --from N";
    // The changes through this reference are all made before the first add(), so it does not
    // matter here whether adding a row moves the others.
    frontend::OptionRow& subtitles = *table.find("--subtitles");
    subtitles.value = "pt|en";
    subtitles.help = "the language of --subtitle-file: pt, as the show (default), or en";
    subtitles.repeats = true;  // once as a language and once in its older meaning, a file
    // Makes a callback for the option named, so that both spellings share one rule and each
    // message names the option typed. The inner lambda keeps the bare pointer, so `option` has to
    // be a string that lasts, such as a literal.
    auto language = [this](const char* option) {
        return [this, option](const std::string& value, std::string& error) {
            // Parsed into a local first, so that a refused word leaves the stored language alone.
            frontend::SubtitleLanguage chosen{};
            if (!frontend::parseSubtitleLanguage(value, chosen)) {
                error = std::string(option) + " wants pt or en, not \"" + value + "\"";
                return false;
            }
            // Any second language is refused, even the same one again: "--subtitles pt
            // --subtitle-language pt" fails. The check is needed here because --subtitles is
            // allowed to repeat.
            if (!options_.subtitleLanguageGivenBy.empty()) {
                error = "the subtitles' language is given twice (" +
                        options_.subtitleLanguageGivenBy + " and " + option + "): give it once";
                return false;
            }
            options_.subtitleLanguage = chosen;
            options_.subtitleLanguageGivenBy = option;
            return true;
        };
    };
    // Serves both --subtitle-file and the older meaning of --subtitles, which write the same
    // field.
    auto subtitleFile = [this](const std::string& value, std::string& error) {
        if (!frontend::subtitleFormatFor(value)) {
            error =
                "--subtitle-file wants a file name ending in .vtt or .srt, not \"" + value + "\"";
            return false;
        }
        // Without this test a file given by one spelling would silently replace the file given by
        // the other.
        if (!options_.subtitlesPath.empty()) {
            error = "a second subtitle file, " + value + ": give one";
            return false;
        }
        options_.subtitlesPath = value;
        return true;
    };
    // Chooses the meaning by the value: "show.srt" goes to subtitleFile, "en" to language. Both
    // helpers are captured by copy because they are locals of addRows(), gone by the time the
    // table calls this.
    subtitles.take = [language, subtitleFile](const std::string& value, std::string& error) {
        // The older spelling: a subtitle file, told by its extension.
        if (frontend::subtitleFormatFor(value))
            return subtitleFile(value, error);
        // Caught before the language is parsed, so that "off" gets an answer of its own rather
        // than "wants pt or en".
        if (value == "off") {
            error = "--subtitles off: the renderer writes words only for --subtitle-file";
            return false;
        }
        return language("--subtitles")(value, error);
    };

    table.add({"--key", "N:B",
               "put byte B (0-255) into the keyboard queue before frame N's key test\n"
               "(frames from 0, the 15 dimming frames included); repeatable",
               [this](const std::string& value, std::string& error) {
                   // Splits at the first colon: "120:13" is byte 13 for frame 120. With no colon,
                   // substr() yields the whole text as the frame and `byte` stays empty, so the
                   // value is refused below.
                   const size_t colon = value.find(':');
                   const auto frame = frontend::wholeNumber(value.substr(0, colon));
                   const auto byte = colon == std::string::npos
                                         ? std::nullopt
                                         : frontend::wholeNumber(value.substr(colon + 1));
                   if (!frame || !byte || *byte > 255) {
                       error = "--key wants FRAME:BYTE, BYTE from 0 to 255, not \"" + value + "\"";
                       return false;
                   }
                   // A key for a frame the show never reaches would silently do nothing.
                   if (*frame > lastExportFrame()) {
                       error = "--key " + value + ": frame " + std::to_string(*frame) +
                               " is past the end (the show has " +
                               std::to_string(kelvinos::SHOW_FRAMES) + " frames, 0 to " +
                               std::to_string(lastExportFrame()) + ")";
                       return false;
                   }
                   // Several keys for one frame queue up in the order given; the first for a frame
                   // creates its list. Both casts keep the value, as the tests above bound it.
                   options_.keys[static_cast<long>(*frame)].push_back(static_cast<uint8_t>(*byte));
                   return true;
               },
               true});
    table.add(pathRow("--trace", "FILE",
                      "write every mode set, port write, present and key read to FILE",
                      options_.tracePath));
    table.add(pathRow("--rom-font", "FILE", "write the 1,024-byte ROM font table to FILE and exit",
                      options_.romFontPath));
    table.add(flagRow("--quiet", "print neither the show's banner nor the progress line",
                      options_.quiet));

    table.heading("Export: one picture per tick of the PC timer (" + frontend::frameRateText() +
                  " a second), as the monitor shows\n"
                  "it for that tick. Outputs can be combined; each appears only once complete.");
    table.add(pathRow("--gif", "FILE",
                      "the whole show as an animated GIF with exact colours, looping",
                      options_.gifPath));
    table.add(pathRow("--webp", "FILE",
                      "the whole show as an animated lossless WebP, exact colours, looping",
                      options_.webpPath));
    table.add({"--loop", "N", "with --gif and --webp: play N times (default 0: for ever)",
               [this](const std::string& value, std::string& error) {
                   const auto plays = frontend::wholeNumber(value);
                   // Zero passes on purpose, as the count that means for ever; the upper bound
                   // also lets the value fit an int.
                   if (!plays || *plays > MAX_PLAYS) {
                       error = "--loop wants a count from 0 (for ever) to " +
                               std::to_string(MAX_PLAYS) + ", not \"" + value + "\"";
                       return false;
                   }
                   options_.plays = static_cast<int>(*plays);
                   return true;
               }});
    table.add(pathRow("--png", "DIR",
                      "every frame as DIR/frame-0000.png, frame-0001.png, ...; DIR is made\n"
                      "if it is missing, and gets the frames once they are all written",
                      options_.pngPath));
    table.add(flagRow("--overwrite",
                      "with --png DIR: replace the frames (frame-*.png) DIR holds already",
                      options_.overwrite));
    table.add({"--frame", "N", "with --png FILE: frame N alone (from 0) as the PNG file FILE",
               [this](const std::string& value, std::string& error) {
                   return exportFrame("--frame", value, options_.frame, error);
               }});
    table.add({"--from", "N",
               "--gif, --webp, --png DIR, --video and --subtitle-file start at frame N\n"
               "(from 0), with that frame's whole picture and colours; PNG files\n"
               "keep the show's numbers; subtitles are timed from frame N",
               [this](const std::string& value, std::string& error) {
                   // Noted even for --from 0, which would otherwise look like the default. read()
                   // uses it to refuse a second start option, and combinationError() to name the
                   // option in its messages.
                   options_.startGivenBy = "--from";
                   return exportFrame("--from", value, options_.from, error);
               }});
    table.add({"--to", "N", "... and end with frame N (default: the show's last)",
               [this](const std::string& value, std::string& error) {
                   // Only the range is checked here. Whether it comes before the start waits for
                   // combinationError(), because the start may be given later or by --start.
                   return exportFrame("--to", value, options_.to, error);
               }});
    table.add(pathRow("--video", "FILE",
                      "a video at the timer's exact rate, through the ffmpeg program\n"
                      "(Debian package ffmpeg): MP4, or Matroska for FILE.mkv; H.264 in\n"
                      "4:2:0 that every player takes, 1440 x 1080 (4:3), each pixel a\n"
                      "sharp block (1920 x 1200 with --no-aspect; with --scale K, K x K);\n"
                      "the words as subtitles players can switch on, Portuguese and English",
                      options_.videoPath));
    table.add(flagRow("--lossless",
                      "with --video: every pixel exact, as --png gives it (320 x 240, or as\n"
                      "--scale and --no-aspect say): H.264 in RGB, or FFV1 in FILE.mkv",
                      options_.lossless));
    table.add({"--subtitle-file", "FILE",
               "the words of the show as subtitles, WebVTT (FILE.vtt) or SubRip\n"
               "(FILE.srt), in the language of --subtitles; by themselves they need\n"
               "no pictures and no playing",
               subtitleFile});
    frontend::OptionRow olderLanguage{"--subtitle-language", "pt|en",
                                      "the older spelling of --subtitles pt|en",
                                      language("--subtitle-language")};
    table.add(olderLanguage);
    table.add({"--scale", "K", "every pixel K x K (1 to 16; default 1: 320 x 200)",
               [this](const std::string& value, std::string& error) {
                   const auto scale = frontend::wholeNumber(value);
                   // Zero is a valid whole number to the parser, so the lower bound needs a test
                   // of its own.
                   if (!scale || *scale < 1 || *scale > MAX_SCALE) {
                       error = "--scale wants a whole number from 1 to " +
                               std::to_string(MAX_SCALE) + ", not \"" + value + "\"";
                       return false;
                   }
                   options_.scale = static_cast<int>(*scale);
                   // Tells --scale 1 from no --scale at all, which `scale` cannot do with its
                   // default of 1.
                   options_.scaleGiven = true;
                   return true;
               }});
    // Makes the callback for either option. The optional is empty until one is given, so repeating
    // the same option is harmless here, while the opposite one is refused in either order.
    auto aspect = [this](bool wanted) {
        return [this, wanted](const std::string&, std::string& error) {
            if (options_.aspect && *options_.aspect != wanted) {
                error = "--aspect and --no-aspect contradict each other: give one of them";
                return false;
            }
            options_.aspect = wanted;
            return true;
        };
    };
    table.add({"--aspect", "", "show the screen as 4:3, 320 x 240 at scale 1 (default for video)",
               aspect(true)});
    table.add({"--no-aspect", "", "keep the screen's 320 x 200 pixels (default for GIF and PNG)",
               aspect(false)});
    // The players' option: nothing of their display is ever exported.
    table.add({"--no-osd", "",
               "taken as kelvinos2 takes it; no output ever has the players' display", nullptr});
    table.epilogue(EPILOGUE);
}

std::optional<int> RenderCommandLine::read(int argc, const char* const* argv) {
    // A status from the shared entry ends the reading at once, before options_ is completed or
    // judged.
    if (const auto status = entry_.readCommandLine(argc, argv))
        return status;
    const frontend::CommonOptions& common = entry_.common();
    // --start and --start-frame arrive through the shared entry and --from through this table, so
    // only here can a clash such as --from 100 with --start 5 be seen.
    if (!common.startGivenBy.empty()) {
        if (!options_.startGivenBy.empty()) {
            return entry_.usageError(options_.startGivenBy + " and " + common.startGivenBy +
                                     " both say where to start: give one of them");
        }
        // Has to come before combinationError(), which compares `from` with `to` and takes any
        // named start as a request for a clip.
        options_.from = common.startFrame;
        options_.startGivenBy = common.startGivenBy;
    }
    options_.dataDir = common.dataDir;
    options_.fontPath = common.fontPath;
    if (const std::string error = combinationError(options_); !error.empty())
        return entry_.usageError(error);
    // Empty paths are skipped because emptiness is what says an output was not asked for. dataDir
    // and fontPath are not outputs and stay as the shared entry gave them.
    for (std::string* path :
         {&options_.tracePath, &options_.romFontPath, &options_.gifPath, &options_.webpPath,
          &options_.pngPath, &options_.videoPath, &options_.subtitlesPath}) {
        if (!path->empty())
            *path = absolutePath(*path);
    }
    return std::nullopt;
}

}  // namespace render
