// draw_pictures: draws the show's three pictures and writes them as PCX files,
// and, on request, PNG previews of them to look at.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "frontends/common/file_output.h"
#include "frontends/common/png_writer.h"
#include "tools/app_icon.h"
#include "tools/picture_art.h"
#include "tools/preview_frames.h"

namespace {

constexpr const char* USAGE =
    "usage: draw_pictures [OUTDIR] [--previews DIR] [--icons DIR]\n"
    "Draws the show's pictures, the same bytes on every run.\n"
    "\n"
    "  OUTDIR           write KELV2.PCX, GARRA.PCX and SCEN2.PCX into OUTDIR\n"
    "  --previews DIR   write PNG previews into DIR: the pictures at 4x, the scenery\n"
    "                   with the caption colours, the font, walkers and bottle on the\n"
    "                   ground, and frames of the show (made by kelvinos2-render)\n"
    "  --icons DIR      write the program's icon as DIR/NxN/apps/kelvinos2.png at 16,\n"
    "                   32, 48, 64, 128 and 256 pixels\n"
    "  --help           show this help\n"
    "Directories are created when missing.\n";

// Exit status 2 marks a bad command line, while a failed write returns 1. As this never returns,
// the callers can go on to read the next argument without an else.
[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "draw_pictures: %s\n%s", message.c_str(), USAGE);
    std::exit(2);
}

// Success is judged by whether the directory exists afterwards, because create_directories also
// returns false when it was already there. The error_code overloads report failure without
// throwing.
bool makeDirectory(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (std::filesystem::is_directory(dir, ec))
        return true;
    std::fprintf(stderr, "draw_pictures: cannot create directory %s\n", dir.c_str());
    return false;
}

}  // namespace

// The whole command line is read before anything is written, so a usage error leaves no output.
// The pictures, previews and icons follow in that order, each only if asked for; the first failure
// returns 1 and keeps the files already written.
int main(int argc, char** argv) {
    std::string outDir;
    std::string previewDir;
    std::string iconDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Ends the run at once, so later arguments go unchecked.
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        } else if (arg == "--previews") {
            if (i + 1 >= argc)
                usageError("--previews needs a directory");
            // Takes the next argument as it stands, even one that begins with a dash; if the
            // option is repeated, the last directory wins.
            previewDir = argv[++i];
        } else if (arg == "--icons") {
            if (i + 1 >= argc)
                usageError("--icons needs a directory");
            iconDir = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            usageError("unknown option " + arg);
        } else if (outDir.empty()) {
            // An empty argument leaves outDir empty and so counts as not given.
            outDir = arg;
        } else {
            usageError("more than one output directory");
        }
    }
    if (outDir.empty() && previewDir.empty() && iconDir.empty())
        usageError("nothing to write");

    if (!outDir.empty()) {
        if (!makeDirectory(outDir))
            return 1;
        for (const art::PictureFile& file : art::showPictureFiles()) {
            std::string error;
            if (!frontend::writeFileAtomically(outDir + "/" + file.name, file.bytes, error)) {
                std::fprintf(stderr, "draw_pictures: %s\n", error.c_str());
                return 1;
            }
        }
    }
    if (!previewDir.empty()) {
        if (!makeDirectory(previewDir))
            return 1;
        std::string error;
        if (!preview::writePreviews(previewDir, error)) {
            std::fprintf(stderr, "draw_pictures: %s\n", error.c_str());
            return 1;
        }
    }
    for (const int size : art::ICON_SIZES) {
        // Without --icons the first pass leaves the loop, before a path is built from an empty
        // directory.
        if (iconDir.empty())
            break;
        const std::string dir =
            iconDir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::string error;
        // The || stops at a failed directory, so no icon is drawn or written for it.
        if (!makeDirectory(dir) ||
            !frontend::writePng(dir + "/kelvinos2.png", art::iconRgb(size).data(), size, size,
                                error)) {
            // makeDirectory prints its own message and leaves `error` empty; this reports only
            // what writePng put there, so one failure is not announced twice.
            if (!error.empty())
                std::fprintf(stderr, "draw_pictures: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
