// kelvinos2-render: the show on a headless monitor, on virtual time, as fast as
// the machine allows. Writes a trace of what crosses the PC boundary, and
// exports what a camera pointed at the monitor would record: an animated GIF,
// PNG frames, a video.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "driver/show_entry.h"
#include "frontends/common/data_dir.h"
#include "frontends/common/frame_scaler.h"
#include "frontends/common/rom_font_file.h"
#include "frontends/common/show_host.h"
#include "frontends/render/frame_capture.h"
#include "frontends/render/frame_sink.h"
#include "frontends/render/gif_writer.h"
#include "frontends/render/png_sequence.h"
#include "frontends/render/progress.h"
#include "frontends/render/render_options.h"
#include "frontends/render/trace_writer.h"
#include "frontends/render/video_pipe.h"
#include "platform/frontend.h"
#include "platform/pc.h"

namespace {

using render::Options;

constexpr int EXIT_FAILED = 2;
constexpr uint8_t KEY_ESC = 27;

[[noreturn]] void fail(const std::string& message) {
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
    if (options.frame >= 0 && options.gifPath.empty() && options.videoPath.empty()) {
        frames = std::min(frames, options.frame + 1);
    }
    return frames;
}

// The exports asked for, each open under its temporary name.
struct Exports {
    std::vector<std::unique_ptr<render::FrameSink>> sinks;
    render::SinglePng* singlePng = nullptr;
    // Only one frame is wanted, so the show can stop once it is written.
    bool endsWithSinglePng = false;
};

Exports openExports(const Options& options) {
    Exports exports;
    std::string error;
    const frontend::OutputSize pictureSize{options.scale, options.aspect.value_or(false)};
    if (!options.gifPath.empty()) {
        auto gif = std::make_unique<render::GifExport>(options.gifPath, pictureSize);
        if (!gif->open(error))
            fail(error);
        exports.sinks.push_back(std::move(gif));
    }
    if (!options.videoPath.empty()) {
        auto video = std::make_unique<render::VideoExport>(
            options.videoPath, frontend::OutputSize{options.scale, options.aspect.value_or(true)});
        if (!video->open(error))
            fail(error);
        exports.sinks.push_back(std::move(video));
    }
    if (!options.pngPath.empty() && options.frame >= 0) {
        auto png = std::make_unique<render::SinglePng>(options.pngPath, options.frame, pictureSize);
        if (!png->open(error))
            fail(error);
        exports.singlePng = png.get();
        exports.endsWithSinglePng = exports.sinks.empty() && options.tracePath.empty();
        exports.sinks.push_back(std::move(png));
    } else if (!options.pngPath.empty()) {
        auto pngs = std::make_unique<render::PngSequence>(options.pngPath, pictureSize);
        if (!pngs->open(error))
            fail(error);
        exports.sinks.push_back(std::move(pngs));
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
        if (trace_)
            trace_->mode(mode);
    }
    void portWritten(uint16_t port, uint8_t value) override {
        if (trace_)
            trace_->port(port, value);
    }
    void framePresented() override {
        if (trace_)
            trace_->present(pc::vgaState().frameMemory.data(), pc::FRAME_MEMORY_BYTES);
        ++presents_;
        queueKeysForFrame(presents_);
        if (capturing())
            capture_.framePresented();
    }
    void keyRead(uint8_t key) override {
        if (trace_)
            trace_->key(key);
    }
    void idle() override {
        if (capturing())
            capture_.idle();
    }

    long frames() const { return capture_.framesCaptured(); }
    // The first export error, which stopped the show; empty if none.
    const std::string& exportError() const { return exportError_; }
    bool stoppedAfterSingleFrame() const { return stoppedAfterSingleFrame_; }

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

    void takeFrame(const render::Frame& frame) {
        if (!exportError_.empty())
            return;
        for (auto& sink : exports_.sinks) {
            if (!sink->take(frame, exportError_)) {
                progress_.clear();
                pc::requestStop(EXIT_FAILED);
                return;
            }
        }
        if (frame.last) {
            progress_.finish(frame.number + 1);
        } else {
            progress_.update(frame.number + 1);
        }
        if (exports_.endsWithSinglePng && exports_.singlePng->done()) {
            stoppedAfterSingleFrame_ = true;
            progress_.finish(frame.number + 1);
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
    bool stoppedAfterSingleFrame_ = false;
};

int writeRomFont(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    const bool ok =
        file && std::fwrite(pc::romFont, 1, pc::ROM_FONT_BYTES, file) == pc::ROM_FONT_BYTES;
    if (file && std::fclose(file) != 0) {
        std::fprintf(stderr, "kelvinos2-render: %s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    if (!ok) {
        std::fprintf(stderr, "kelvinos2-render: %s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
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
    if (!options.romFontPath.empty())
        return writeRomFont(options.romFontPath);

    FILE* traceFile = nullptr;
    if (!options.tracePath.empty()) {
        traceFile = std::fopen(options.tracePath.c_str(), "wb");
        if (!traceFile) {
            std::fprintf(stderr, "kelvinos2-render: %s: %s\n", options.tracePath.c_str(),
                         std::strerror(errno));
            return 2;
        }
    }
    Exports exports = openExports(options);
    std::string error;
    if (!frontend::enterDataDir(options.dataDir, error)) {
        std::fprintf(stderr, "kelvinos2-render: %s\n", error.c_str());
        return 2;
    }

    render::TraceWriter trace(traceFile ? fileno(traceFile) : -1);
    render::ProgressLine progress(stderr, !exports.sinks.empty() && isatty(STDERR_FILENO) == 1,
                                  expectedFrames(options));
    RenderMonitor monitor(options, traceFile ? &trace : nullptr, exports, progress);
    const int status = frontend::playShow(monitor, pc::TickMode::Virtual);
    progress.clear();
    const bool traceWritten = !traceFile || trace.flush();
    if (traceFile && (std::fclose(traceFile) != 0 || !traceWritten)) {
        std::fprintf(stderr, "kelvinos2-render: %s: %s\n", options.tracePath.c_str(),
                     std::strerror(errno));
        return 2;
    }
    // Outputs still being written (in the background too) are given up before
    // the message, so that nothing is left behind.
    auto giveUp = [&](const std::string& message) {
        exports.sinks.clear();
        std::fprintf(stderr, "kelvinos2-render: %s\n", message.c_str());
        return EXIT_FAILED;
    };
    if (!monitor.exportError().empty())
        return giveUp(monitor.exportError());
    // Stopped from outside (Ctrl-C): a cut-short export is not kept.
    if (pc::stopRequested() && !monitor.stoppedAfterSingleFrame())
        return status;
    // A frame past the end fails the whole run, so it is found before anything is kept.
    if (exports.singlePng && !exports.singlePng->finish(monitor.frames(), error))
        return giveUp(error);
    for (auto& sink : exports.sinks) {
        if (sink.get() != exports.singlePng && !sink->finish(monitor.frames(), error))
            return giveUp(error);
    }
    return status;
}
