// kelvinos2-render: the show on a headless monitor, on virtual time, as fast as
// the machine allows. Writes a trace of what crosses the PC boundary, and
// exports what a camera pointed at the monitor would record: an animated GIF
// or WebP, PNG frames, a video, the words as subtitles.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver/show_entry.h"
#include "frontends/common/data_dir.h"
#include "frontends/common/exit_path.h"
#include "frontends/common/file_output.h"
#include "frontends/common/frame_scaler.h"
#include "frontends/common/player_entry.h"
#include "frontends/common/png_library.h"
#include "frontends/common/show_host.h"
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
#include "frontends/render/webp_library.h"
#include "frontends/render/webp_writer.h"
#include "platform/emulated/emulator.h"
#include "platform/pc.h"

namespace {

using render::Options;

constexpr uint8_t KEY_ESC = 27;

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

// The video: both languages as soft tracks, Portuguese first as in the show
// (none in a video too short for a caption); the frames as they are for an
// exact video or a chosen scale, else ffmpeg makes the large default picture
// from the screen's own pixels.
std::unique_ptr<render::VideoExport> videoExport(const Options& options) {
    const auto subtitles =
        frontend::clipSubtitles(frontend::showSubtitles(), options.from, expectedFrames(options));
    std::vector<render::SubtitleTrack> tracks;
    for (const auto& [language, tag] : {std::pair{frontend::SubtitleLanguage::Portuguese, "por"},
                                        std::pair{frontend::SubtitleLanguage::English, "eng"}}) {
        if (subtitles.empty())
            break;
        tracks.push_back(
            {frontend::formatSubtitles(subtitles, language, frontend::SubtitleFormat::SubRip),
             tag});
    }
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
    return std::make_unique<render::VideoExport>(options.videoPath, frames, std::move(tracks),
                                                 encoding);
}

bool openExports(const Options& options, Exports& exports, std::string& error) {
    const frontend::OutputSize pictureSize{options.scale, options.aspect.value_or(false)};
    const int plays = options.plays.value_or(0);
    if (!options.gifPath.empty()) {
        auto gif = std::make_unique<render::GifExport>(options.gifPath, pictureSize, plays);
        if (!gif->open(error))
            return false;
        addExport(options, std::move(gif), exports);
    }
    // libwebp is loaded only for a WebP; without it --webp fails here, before
    // the show, like any other output that cannot be opened.
    if (!options.webpPath.empty() && !render::webpLibrary(error)) {
        error = "--webp " + options.webpPath + ": " + error;
        return false;
    }
    if (!options.webpPath.empty()) {
        auto webp = std::make_unique<render::WebpExport>(options.webpPath, pictureSize, plays);
        if (!webp->open(error))
            return false;
        addExport(options, std::move(webp), exports);
    }
    if (!options.videoPath.empty()) {
        auto video = videoExport(options);
        if (!video->open(error))
            return false;
        addExport(options, std::move(video), exports);
    }
    // libpng is loaded only for PNG frames; without it they fail here, before
    // the show, like any other output that cannot be opened.
    if (!options.pngPath.empty() && !frontend::pngLibrary(error)) {
        error = "--png " + options.pngPath + ": " + error;
        return false;
    }
    if (!options.pngPath.empty() && options.frame >= 0) {
        auto png = std::make_unique<render::SinglePng>(options.pngPath, options.frame, pictureSize);
        if (!png->open(error))
            return false;
        exports.singlePng = png.get();
        exports.endsWithSinglePng = exports.sinks.empty() && options.tracePath.empty();
        exports.sinks.push_back(std::move(png));
    } else if (!options.pngPath.empty()) {
        auto pngs = std::make_unique<render::PngSequence>(options.pngPath, pictureSize,
                                                          options.overwrite, options.from);
        if (!pngs->open(error))
            return false;
        addExport(options, std::move(pngs), exports);
    }
    return true;
}

// The headless monitor: counts presents to feed the scheduled keys, traces,
// and hands each tick's picture to the exports.
class RenderMonitor : public emulator::Monitor {
  public:
    RenderMonitor(const Options& options, render::TraceWriter* trace, Exports& exports,
                  render::ProgressLine& progress)
        : options_(options), trace_(trace), exports_(exports), progress_(progress) {
        // A frame's picture is 64 KB, cleared before the first: only for exports.
        if (!exports_.sinks.empty()) {
            capture_ = std::make_unique<render::FrameCapture>(
                [this](const render::Frame& frame) { takeFrame(frame); });
        }
        queueKeysForFrame(0);
    }
    void modeSetting(uint8_t mode) override {
        if (capture_)
            capture_->modeSetting(mode);
    }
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
    bool takesColourRuns() const override { return true; }
    void colourRegistersLoaded(uint8_t first, const uint8_t* colours, int count) override {
        if (trace_) {
            trace_->colourRegisters(first, colours, count);
            checkTrace();
        }
    }
    void framePresented() override {
        if (trace_) {
            trace_->present(emulator::vgaState().frameMemory().data(), pc::FRAME_MEMORY_BYTES);
            checkTrace();
        }
        ++presents_;
        queueKeysForFrame(presents_);
        if (capture_)
            capture_->framePresented();
    }
    // The trace may still hold the frame there.
    void frameBlockReused(const uint8_t* block) override {
        if (trace_) {
            trace_->frameBlockReused(block);
            checkTrace();
        }
    }
    void keyRead(uint8_t key) override {
        if (trace_) {
            trace_->key(key);
            checkTrace();
        }
    }
    void idle() override {
        if (capture_)
            capture_->idle();
    }

    long frames() const { return capture_ ? capture_->framesCaptured() : 0; }
    // The frames the show put on the monitor, whether or not anything took
    // their pictures (a trace alone takes none).
    long framesShown() const { return presents_; }
    // The first export error, which stopped the show; empty if none.
    const std::string& exportError() const { return exportError_; }
    bool stoppedEarly() const { return stoppedEarly_; }

  private:
    // Frame N's key test comes after the N-th present (and its dimming step).
    void queueKeysForFrame(long frame) {
        const auto found = options_.keys.find(frame);
        if (found == options_.keys.end())
            return;
        for (uint8_t byte : found->second)
            emulator::pushKey(byte);
    }

    // An output that fails stops the show at once, unless it failed because
    // the show was being stopped from outside anyway.
    void failed(const std::string& error) {
        if (!exportError_.empty() || emulator::stopRequested())
            return;
        exportError_ = error;
        progress_.clear();
        emulator::requestStop(frontend::EXIT_FAILED);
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
            emulator::requestStop(0);
        }
    }

    const Options& options_;
    render::TraceWriter* trace_;
    Exports& exports_;
    render::ProgressLine& progress_;
    // None with no export: there is nothing to take a picture for.
    std::unique_ptr<render::FrameCapture> capture_;
    long presents_ = 0;
    std::string exportError_;
    bool stoppedEarly_ = false;
};

int writeRomFont(const std::string& path, const frontend::ProgramEntry& entry) {
    std::string error;
    frontend::OutputFile output(path);
    const bool written = output.open(error) && output.write(pc::romFont, pc::ROM_FONT_BYTES, error);
    // Stopped on the way: nothing is kept, however far it got.
    if (emulator::stopRequested()) {
        output.discard();
        return emulator::stopExitStatus();
    }
    if (!written || !output.commit(error))
        return entry.fail(error);
    return 0;
}

// Outputs that would take each other's place or an input's, found before
// anything is opened: what is wrong, or "".
std::string outputPathsError(const Options& options) {
    std::vector<render::NamedOutput> outputs;
    for (const auto& [option, path] :
         {std::pair{"--rom-font", options.romFontPath}, std::pair{"--trace", options.tracePath},
          std::pair{"--gif", options.gifPath}, std::pair{"--webp", options.webpPath},
          std::pair{"--video", options.videoPath},
          std::pair{"--subtitle-file", options.subtitlesPath},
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
    std::vector<frontend::OutputTarget> targets;
    if (!render::checkOutputs(outputs, inputs, options.dataDir, error, &targets))
        return error;
    // The ROM font is written alone, with no show and none of its text.
    if (!options.romFontPath.empty())
        return "";
    for (size_t i = 0; i < outputs.size(); ++i) {
        const render::NamedOutput& output = outputs[i];
        if (render::isStandardOutput(targets[i])) {
            return output.option + " " + output.path +
                   " is standard output, where the show writes its text; give it a file of its own";
        }
    }
    return "";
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

// At exit from inside the show (its start-up failures, or a stop before it
// began): a failed run keeps nothing, though a reader at the other end of a
// pipe gets all there was.
void settleTraceAtExit(Trace& trace) {
    trace.writer->flush();
    trace.file.discard();
}

// The outputs asked for beside the ROM font, the show that feeds them, and
// their end: all kept once all are complete, or none.
class Render {
  public:
    Render(const Options& options, const frontend::ProgramEntry& entry)
        : options_(options), entry_(entry) {}
    int run();

  private:
    std::optional<int> openOutputs();
    int finish(int status, const RenderMonitor& monitor, render::ProgressLine& progress);
    int giveUp(const std::string& message, render::ProgressLine& progress);

    const Options& options_;
    const frontend::ProgramEntry& entry_;
    std::unique_ptr<Trace> trace_;
    std::unique_ptr<render::SubtitleExport> subtitles_;
    Exports exports_;
};

// Opens the trace, the subtitles and the exports. The subtitles alone need
// no show: then they are written here, and the status comes back.
std::optional<int> Render::openOutputs() {
    std::string error;
    // Every output is written whole under its temporary name and given its
    // name only once all are: a run that fails or is stopped leaves none.
    frontend::holdPublishing();
    if (!options_.tracePath.empty()) {
        trace_ = std::make_unique<Trace>(options_.tracePath);
        if (!trace_->file.open(error))
            return entry_.fail(error);
        // A few frames at a time, from the ring of frame memory they were presented in.
        trace_->writer =
            std::make_unique<render::TraceWriter>(trace_->file.fd(), emulator::FRAME_BLOCKS);
    }
    if (!options_.subtitlesPath.empty()) {
        subtitles_ = std::make_unique<render::SubtitleExport>(options_.subtitlesPath,
                                                              options_.subtitleLanguage);
        if (!subtitles_->open(error))
            return entry_.fail(error);
        if (options_.gifPath.empty() && options_.webpPath.empty() && options_.pngPath.empty() &&
            options_.videoPath.empty() && !trace_) {
            if (!subtitles_->finish(options_.from, expectedFrames(options_), error) ||
                !frontend::publishHeld(error))
                return entry_.fail(error);
            return 0;
        }
    }
    if (!openExports(options_, exports_, error))
        return entry_.fail(error);
    // Stopped while an output was being opened (a FIFO waits for its reader).
    if (emulator::stopRequested())
        return emulator::stopExitStatus();
    return std::nullopt;
}

int Render::run() {
    if (const auto status = openOutputs())
        return *status;
    if (const auto status = entry_.enterPictures())
        return *status;
    render::ProgressLine progress(
        stderr, !options_.quiet && !exports_.sinks.empty() && isatty(STDERR_FILENO) == 1,
        expectedFrames(options_));
    RenderMonitor monitor(options_, trace_ ? trace_->writer.get() : nullptr, exports_, progress);
    if (trace_)
        frontend::onExit(frontend::ExitStep::SettleOutputs, [this] { settleTraceAtExit(*trace_); });
    frontend::PlayOptions play = entry_.playOptions();
    play.startFrame = 0;  // a clip is cut from the whole show's frames
    play.quiet = options_.quiet;
    const int status = frontend::playShow(monitor, emulator::TickMode::Virtual, play);
    frontend::onExit(frontend::ExitStep::SettleOutputs, nullptr);
    return finish(status, monitor, progress);
}

// Outputs still being written (in the background too) are given up before
// the message, so that nothing is left behind.
int Render::giveUp(const std::string& message, render::ProgressLine& progress) {
    progress.clear();
    exports_.sinks.clear();
    trace_.reset();
    frontend::discardHeld();
    // Said even though the failure stopped the show: the stop was its own.
    entry_.say(message);
    return frontend::EXIT_FAILED;
}

int Render::finish(int status, const RenderMonitor& monitor, render::ProgressLine& progress) {
    std::string error;
    // The trace is whole now, for a reader at the other end of a pipe, while
    // the exports are still being finished.
    if (trace_)
        trace_->writer->flush();
    // Stopped from outside (Ctrl-C): nothing cut short is kept.
    const auto stoppedFromOutside = [&] {
        return emulator::stopRequested() && !monitor.stoppedEarly() &&
               monitor.exportError().empty();
    };
    // A trace into a pipe or a device has the show's end by now; one into a
    // file is given up with the rest. The stop may have come after the show
    // ended well, so the status is the stop's.
    const auto stopped = [&] {
        progress.clear();
        frontend::discardHeld();
        return emulator::stopExitStatus();
    };
    if (stoppedFromOutside())
        return stopped();
    if (!monitor.exportError().empty())
        return giveUp(monitor.exportError(), progress);
    // The show is over; the outputs may take longer than it did.
    progress.writing(monitor.frames(), outputNames(options_));
    // A frame past the end fails the whole run, so it is found before anything is kept.
    if (exports_.singlePng && !exports_.singlePng->finish(monitor.frames(), error))
        return stoppedFromOutside() ? stopped() : giveUp(error, progress);
    for (auto& sink : exports_.sinks) {
        if (sink.get() != exports_.singlePng && !sink->finish(monitor.frames(), error))
            return stoppedFromOutside() ? stopped() : giveUp(error, progress);
    }
    if (subtitles_ &&
        !subtitles_->finish(options_.from,
                            std::min(monitor.framesShown(), expectedFrames(options_)), error))
        return giveUp(error, progress);
    if (trace_ && !trace_->keep(error))
        return giveUp(error, progress);
    if (stoppedFromOutside())
        return stopped();
    // With the stop signals held back from the first name to the last.
    if (!frontend::publishHeld(error))
        return giveUp(error, progress);
    progress.finish(monitor.frames());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    render::RenderCommandLine commandLine;
    if (const auto status = commandLine.read(argc, argv))
        return *status;
    const Options& options = commandLine.options();
    const frontend::ProgramEntry& entry = commandLine.entry();
    // The font and the stop signals, before the first output is opened, so
    // that a stop never leaves a part of one.
    if (const auto status = commandLine.entry().start())
        return *status;
    if (const std::string error = outputPathsError(options); !error.empty())
        return entry.fail(error);
    // A reader that goes away and a file that may grow no more are write
    // errors like any other, reported as such.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    if (!options.romFontPath.empty())
        return writeRomFont(options.romFontPath, entry);
    return Render(options, entry).run();
}
