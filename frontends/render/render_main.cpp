// kelvinos2-render: the show on a headless monitor, on virtual time, as fast as
// the machine allows. Writes a trace of what crosses the PC boundary, and
// exports what a camera pointed at the monitor would record: an animated GIF,
// PNG frames, a video.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "driver/show_entry.h"
#include "frontends/common/data_dir.h"
#include "frontends/common/file_output.h"
#include "frontends/common/frame_scaler.h"
#include "frontends/common/rom_font_file.h"
#include "frontends/common/show_host.h"
#include "frontends/common/stop_signals.h"
#include "frontends/common/subtitle_file.h"
#include "frontends/common/subtitle_track.h"
#include "frontends/render/frame_capture.h"
#include "frontends/render/frame_clip.h"
#include "frontends/render/frame_sink.h"
#include "frontends/render/gif_writer.h"
#include "frontends/render/output_check.h"
#include "frontends/render/png_sequence.h"
#include "frontends/render/progress.h"
#include "frontends/render/render_options.h"
#include "frontends/render/subtitle_export.h"
#include "frontends/render/trace_writer.h"
#include "frontends/render/video_pipe.h"
#include "frontends/render/webp_writer.h"
#include "platform/emulated/emulator.h"
#include "platform/pc.h"

namespace {

using render::Options;

constexpr int EXIT_FAILED = 2;
constexpr uint8_t KEY_ESC = 27;

[[noreturn]] void fail(const std::string& message) {
    // What failed because of a stop (an interrupted open) is no news.
    if (pc::stopRequested())
        std::exit(pc::stopExitStatus());
    std::fprintf(stderr, "kelvinos2-render: %s\n", message.c_str());
    std::exit(EXIT_FAILED);
}

// The frames the show is expected to run, for the progress line: the whole
// script, or up to the end that the first ESC queued brings (its frame and
// the dimming after it). The show itself decides when it ends.
long expectedFrames(const Options& options) {
    long frames = kelvinos::SHOW_FRAMES;
    for (const auto& [frame, bytes] : options.keys) {
        if (std::find(bytes.begin(), bytes.end(), KEY_ESC) != bytes.end()) {
            frames = std::min(frames, frame + kelvinos::DIMMING_STEPS);
        }
    }
    if (options.to >= 0)
        frames = std::min(frames, options.to + 1);
    if (options.frame >= 0 && options.gifPath.empty() && options.webpPath.empty() &&
        options.videoPath.empty()) {
        frames = std::min(frames, options.frame + 1);
    }
    return frames;
}

// The outputs' file names, for the progress line: "x.gif and y.webp".
std::string outputNames(const Options& options) {
    std::vector<std::string> names;
    for (const std::string* name : {&options.gifPath, &options.webpPath, &options.videoPath,
                                    &options.pngPath, &options.subtitlesPath, &options.tracePath}) {
        if (!name->empty())
            names.push_back(std::filesystem::path(*name).filename().string());
    }
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

// The exports asked for, each open under its temporary name.
struct Exports {
    std::vector<std::unique_ptr<render::FrameSink>> sinks;
    render::SinglePng* singlePng = nullptr;
    // Only one frame is wanted, so the show can stop once it is written.
    bool endsWithSinglePng = false;
};

bool clipped(const Options& options) {
    return options.from > 0 || options.to >= 0;
}

// The output as asked for: the whole show, or the clip of --from and --to.
void addExport(const Options& options, std::unique_ptr<render::FrameSink> sink, Exports& exports) {
    if (clipped(options)) {
        auto clip = std::make_unique<render::FrameClip>(std::move(sink), options.from, options.to);
        sink = std::move(clip);
    }
    exports.sinks.push_back(std::move(sink));
}

Exports openExports(const Options& options) {
    Exports exports;
    std::string error;
    const frontend::OutputSize pictureSize{options.scale, options.aspect.value_or(false)};
    if (!options.gifPath.empty()) {
        auto gif = std::make_unique<render::GifExport>(options.gifPath, pictureSize);
        if (!gif->open(error))
            fail(error);
        addExport(options, std::move(gif), exports);
    }
    if (!options.webpPath.empty()) {
        auto webp = std::make_unique<render::WebpExport>(options.webpPath, pictureSize);
        if (!webp->open(error))
            fail(error);
        addExport(options, std::move(webp), exports);
    }
    if (!options.videoPath.empty()) {
        // Both languages as soft tracks, Portuguese first as in the show; none
        // in a video too short for a caption.
        const auto subtitles = frontend::clipSubtitles(frontend::showSubtitles(), options.from,
                                                       expectedFrames(options));
        std::vector<render::SubtitleTrack> tracks;
        for (const auto& [language, tag] :
             {std::pair{frontend::SubtitleLanguage::Portuguese, "por"},
              std::pair{frontend::SubtitleLanguage::English, "eng"}}) {
            if (subtitles.empty())
                break;
            tracks.push_back(
                {frontend::formatSubtitles(subtitles, language, frontend::SubtitleFormat::SubRip),
                 tag});
        }
        // The frames as they are for an exact video or a chosen scale; else
        // ffmpeg makes the large default picture from the screen's own pixels.
        const bool aspect = options.aspect.value_or(true);
        const bool matroska = render::isMatroskaName(options.videoPath);
        frontend::OutputSize frames{options.scale, aspect};
        render::VideoEncoding encoding;
        encoding.matroska = matroska;
        encoding.lossless = options.lossless;
        if (!options.lossless && !options.scaleGiven) {
            frames = frontend::OutputSize{1, false};
            encoding = render::defaultVideoEncoding(aspect, matroska);
        }
        auto video = std::make_unique<render::VideoExport>(options.videoPath, frames,
                                                           std::move(tracks), encoding);
        if (!video->open(error))
            fail(error);
        addExport(options, std::move(video), exports);
    }
    if (!options.pngPath.empty() && options.frame >= 0) {
        auto png = std::make_unique<render::SinglePng>(options.pngPath, options.frame, pictureSize);
        if (!png->open(error))
            fail(error);
        exports.singlePng = png.get();
        exports.endsWithSinglePng = exports.sinks.empty() && options.tracePath.empty();
        exports.sinks.push_back(std::move(png));
    } else if (!options.pngPath.empty()) {
        auto pngs = std::make_unique<render::PngSequence>(options.pngPath, pictureSize,
                                                          options.overwrite, options.from);
        if (!pngs->open(error))
            fail(error);
        addExport(options, std::move(pngs), exports);
    }

    return exports;
}

// The headless monitor: counts presents to feed the scheduled keys, traces,
// and hands each tick's picture to the exports.
class RenderMonitor : public pc::Monitor {
  public:
    RenderMonitor(const Options& options, render::TraceWriter* trace, Exports& exports,
                  render::ProgressLine& progress)
        : options_(options),
          trace_(trace),
          exports_(exports),
          progress_(progress),
          capture_([this](const render::Frame& frame) { takeFrame(frame); }) {
        queueKeysForFrame(0);
    }
    void modeSetting(uint8_t mode) override { capture_.modeSetting(mode); }
    void modeSet(uint8_t mode) override {
        // The show's own text comes on the terminal next, on a line of its own.
        if (mode != pc::MODE_GRAPHICS)
            progress_.erase();
        if (trace_) {
            trace_->mode(mode);
            checkTrace();
        }
    }
    void portWritten(uint16_t port, uint8_t value) override {
        if (trace_) {
            trace_->port(port, value);
            checkTrace();
        }
    }
    void framePresented() override {
        if (trace_) {
            trace_->present(pc::vgaState().frameMemory.data(), pc::FRAME_MEMORY_BYTES);
            checkTrace();
        }
        ++presents_;
        queueKeysForFrame(presents_);
        if (capturing())
            capture_.framePresented();
    }
    void keyRead(uint8_t key) override {
        if (trace_) {
            trace_->key(key);
            checkTrace();
        }
    }
    void idle() override {
        if (capturing())
            capture_.idle();
    }

    long frames() const { return capture_.framesCaptured(); }
    // The frames the show put on the monitor, whether or not anything took
    // their pictures (a trace alone takes none).
    long framesShown() const { return presents_; }
    // The first export error, which stopped the show; empty if none.
    const std::string& exportError() const { return exportError_; }
    bool stoppedEarly() const { return stoppedEarly_; }

  private:
    // With no export there is nothing to take a picture for.
    bool capturing() const { return !exports_.sinks.empty(); }

    // Frame N's key test comes after the N-th present (and its dimming step).
    void queueKeysForFrame(long frame) {
        const auto found = options_.keys.find(frame);
        if (found == options_.keys.end())
            return;
        for (uint8_t byte : found->second)
            pc::pushKey(byte);
    }

    // An output that fails stops the show at once, unless it failed because
    // the show was being stopped from outside anyway.
    void failed(const std::string& error) {
        if (!exportError_.empty() || pc::stopRequested())
            return;
        exportError_ = error;
        progress_.clear();
        pc::requestStop(EXIT_FAILED);
    }

    void checkTrace() {
        if (trace_->failed())
            failed(options_.tracePath + ": " + std::strerror(trace_->error()));
    }

    void takeFrame(const render::Frame& frame) {
        if (!exportError_.empty())
            return;
        for (auto& sink : exports_.sinks) {
            std::string error;
            if (!sink->take(frame, error)) {
                failed(error);
                return;
            }
        }
        progress_.update(frame.number + 1);
        if (exports_.endsWithSinglePng && exports_.singlePng->done()) {
            stoppedEarly_ = true;
            pc::requestStop(0);
        }
    }

    const Options& options_;
    render::TraceWriter* trace_;
    Exports& exports_;
    render::ProgressLine& progress_;
    render::FrameCapture capture_;
    long presents_ = 0;
    std::string exportError_;
    bool stoppedEarly_ = false;
};

int writeRomFont(const std::string& path) {
    std::string error;
    frontend::OutputFile output(path);
    const bool written = output.open(error) && output.write(pc::romFont, pc::ROM_FONT_BYTES, error);
    // Stopped on the way: nothing is kept, however far it got.
    if (pc::stopRequested()) {
        output.discard();
        return pc::stopExitStatus();
    }
    if (!written || !output.commit(error)) {
        std::fprintf(stderr, "kelvinos2-render: %s\n", error.c_str());
        return EXIT_FAILED;
    }
    return 0;
}

// Refuses outputs that would take each other's place or an input's, before
// anything is opened.
void checkOutputPaths(const Options& options) {
    std::vector<render::NamedOutput> outputs;
    for (const auto& [option, path] :
         {std::pair{"--rom-font", options.romFontPath}, std::pair{"--trace", options.tracePath},
          std::pair{"--gif", options.gifPath}, std::pair{"--webp", options.webpPath},
          std::pair{"--video", options.videoPath}, std::pair{"--subtitles", options.subtitlesPath},
          std::pair{"--png", options.frame >= 0 ? options.pngPath : std::string()}}) {
        if (!path.empty())
            outputs.push_back({option, path});
    }
    if (options.frame < 0 && !options.pngPath.empty())
        outputs.push_back({"--png", options.pngPath, true});
    std::vector<render::NamedInput> inputs;
    for (const std::string& picture : frontend::picturePaths(options.dataDir))
        inputs.push_back({"the picture", picture});
    if (!options.fontPath.empty())
        inputs.push_back({"the font", options.fontPath});
    std::string error;
    if (!render::checkOutputs(outputs, inputs, options.dataDir, error))
        fail(error);
    // The ROM font is written alone, with no show and none of its text.
    if (!options.romFontPath.empty())
        return;
    for (const render::NamedOutput& output : outputs) {
        if (render::isStandardOutput(output.path)) {
            fail(output.option + " " + output.path +
                 " is standard output, where the show writes its text; give it a file of its "
                 "own");
        }
    }
}

// The trace, kept when the show ends by itself; the temporary file goes when
// the show is stopped from outside, when an export fails, and when the show
// fails to start (it ends the process from inside then).
struct Trace {
    explicit Trace(const std::string& path) : file(path) {}
    frontend::OutputFile file;
    std::unique_ptr<render::TraceWriter> writer;

    bool keep(std::string& error) {
        if (!writer->flush()) {
            error = file.path() + ": " + std::strerror(writer->error());
            file.discard();
            return false;
        }
        return file.commit(error);
    }
};
Trace* openTrace = nullptr;

void discardTraceAtExit() {
    if (!openTrace)
        return;
    // A reader at the other end of a pipe gets all there was.
    openTrace->writer->flush();
    openTrace->file.discard();
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = render::parseOptions(argc, argv);
    if (!options.fontPath.empty()) {
        uint8_t font[pc::ROM_FONT_BYTES];
        std::string error;
        if (!frontend::readRomFontFile(options.fontPath, font, error))
            fail(error);
        pc::loadRomFont(font);
    }
    checkOutputPaths(options);

    // A reader that goes away and a file that may grow no more are write
    // errors like any other, reported as such.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    // Before the first output is opened, so that a stop never leaves a part of one.
    frontend::installStopSignals();
    if (!options.romFontPath.empty())
        return writeRomFont(options.romFontPath);
    // Every output is written whole under its temporary name and given its
    // name only once all are: a run that fails or is stopped leaves none.
    frontend::holdPublishing();

    std::unique_ptr<Trace> trace;
    std::string error;
    if (!options.tracePath.empty()) {
        trace = std::make_unique<Trace>(options.tracePath);
        if (!trace->file.open(error))
            fail(error);
        trace->writer = std::make_unique<render::TraceWriter>(trace->file.fd());
    }
    std::unique_ptr<render::SubtitleExport> subtitles;
    if (!options.subtitlesPath.empty()) {
        subtitles = std::make_unique<render::SubtitleExport>(options.subtitlesPath,
                                                             options.subtitleLanguage);
        if (!subtitles->open(error))
            fail(error);
        // The words do not depend on the pictures: with nothing else asked for, no show to play.
        if (options.gifPath.empty() && options.webpPath.empty() && options.pngPath.empty() &&
            options.videoPath.empty() && !trace) {
            if (!subtitles->finish(options.from, expectedFrames(options), error) ||
                !frontend::publishHeld(error))
                fail(error);
            return 0;
        }
    }
    Exports exports = openExports(options);
    // Stopped while an output was being opened (a FIFO waits for its reader).
    if (pc::stopRequested())
        return pc::stopExitStatus();
    if (!frontend::enterDataDir(options.dataDir, error))
        fail(error);

    render::ProgressLine progress(stderr, !exports.sinks.empty() && isatty(STDERR_FILENO) == 1,
                                  expectedFrames(options));
    RenderMonitor monitor(options, trace ? trace->writer.get() : nullptr, exports, progress);
    openTrace = trace.get();
    frontend::PlayOptions play;
    play.atExit = discardTraceAtExit;
    play.programName = "kelvinos2-render";
    play.pictureFolder = frontend::enteredDataDir();
    const int status = frontend::playShow(monitor, pc::TickMode::Virtual, play);
    openTrace = nullptr;
    // The trace is whole now, for a reader at the other end of a pipe, while
    // the exports are still being finished.
    if (trace)
        trace->writer->flush();
    // Outputs still being written (in the background too) are given up before
    // the message, so that nothing is left behind.
    auto giveUp = [&](const std::string& message) {
        progress.clear();
        exports.sinks.clear();
        trace.reset();
        frontend::discardHeld();
        std::fprintf(stderr, "kelvinos2-render: %s\n", message.c_str());
        return EXIT_FAILED;
    };
    // Stopped from outside (Ctrl-C): nothing cut short is kept.
    const auto stoppedFromOutside = [&] {
        return pc::stopRequested() && !monitor.stoppedEarly() && monitor.exportError().empty();
    };
    // A trace into a pipe or a device has the show's end by now; one into a
    // file is given up with the rest. The stop may have come after the show
    // ended well, so the status is the stop's.
    const auto stopped = [&] {
        progress.clear();
        frontend::discardHeld();
        return pc::stopExitStatus();
    };
    if (stoppedFromOutside())
        return stopped();
    if (!monitor.exportError().empty())
        return giveUp(monitor.exportError());
    // The show is over; the outputs may take longer than it did.
    progress.writing(monitor.frames(), outputNames(options));
    // A frame past the end fails the whole run, so it is found before anything is kept.
    if (exports.singlePng && !exports.singlePng->finish(monitor.frames(), error))
        return stoppedFromOutside() ? stopped() : giveUp(error);
    for (auto& sink : exports.sinks) {
        if (sink.get() != exports.singlePng && !sink->finish(monitor.frames(), error))
            return stoppedFromOutside() ? stopped() : giveUp(error);
    }
    if (subtitles &&
        !subtitles->finish(options.from, std::min(monitor.framesShown(), expectedFrames(options)),
                           error))
        return giveUp(error);
    if (trace && !trace->keep(error))
        return giveUp(error);
    if (stoppedFromOutside())
        return stopped();
    if (!frontend::publishHeld(error))
        return giveUp(error);
    progress.finish(monitor.frames());
    return status;
}
