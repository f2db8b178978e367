/*
 * Two sinks that turn frames into PNG files. PngSequence scales each frame on the calling thread
 * and queues it; a full queue is encoded and written in parallel into the temporary folder, and
 * finish() writes the rest before committing the folder. SinglePng lets every frame pass but one,
 * writes that at once, and commits its file in finish().
 */
#include "frontends/render/png_sequence.h"

#include <cstdio>

#include "frontends/common/png_writer.h"
#include "frontends/render/parallel_for.h"

namespace render {

namespace {
constexpr size_t BATCH_BYTES = 16 << 20;
}

std::string pngFrameName(long number) {
    char name[32];
    // Four digits are a minimum: 7 gives frame-0007.png and 12345 gives frame-12345.png.
    std::snprintf(name, sizeof name, "frame-%04ld.png", number);
    return name;
}

PngSequence::~PngSequence() {
    folder_.discard();
}

bool PngSequence::open(std::string& error) {
    return folder_.open(error);
}

// Indexed: the frame's bytes and the colours they show are the picture exactly.
bool PngSequence::take(const Frame& frame, std::string& error) {
    Pending& pending = pending_.emplace_back();
    // In a clip that starts at frame 100, its frame 0 is named frame-0100.png.
    pending.name = pngFrameName(firstNumber_ + frame.number);
    scaler_.scale(frame.pixels.data(), 1, pending.pixels);
    pending.colours = frame.colours;
    pendingBytes_ += pending.pixels.size();
    // Batches long enough that few threads wait for the last frame of one,
    // short enough to hold little memory.
    const bool full = pending_.size() >= 8 * parallelThreads() || pendingBytes_ >= BATCH_BYTES;
    return !full || writePending(error);
}

bool PngSequence::writePending(std::string& error) {
    // One slot per frame lets the threads report without a lock, and makes the error returned that
    // of the earliest failed frame, whichever thread finished first.
    std::vector<std::string> failures(pending_.size());
    parallelFor(pending_.size(), [&](size_t i) {
        const Pending& frame = pending_[i];
        // The message names the frame in DIR: the temporary folder goes.
        const std::string shown = folder_.directory() + "/" + frame.name;
        const std::vector<uint8_t> png = frontend::encodeIndexedPng(
            frame.pixels.data(), scaler_.width(), scaler_.height(), frame.colours);
        if (png.empty())
            failures[i] = shown + ": there is not enough memory to encode the picture";
        else if (!frontend::writeNewFileIn(folder_.temporary(), frame.name, png, failures[i],
                                           shown) &&
                 failures[i].empty())
            failures[i] = shown + ": cannot be written";
    });
    // The batch is dropped even when a frame failed, so it is not tried again.
    pending_.clear();
    pendingBytes_ = 0;
    for (const std::string& failure : failures) {
        if (!failure.empty()) {
            error = failure;
            return false;
        }
    }
    return true;
}

bool PngSequence::finish(long /*frameCount*/, std::string& error) {
    // The last batch is seldom full, so its frames are still queued here; an empty queue succeeds
    // without writing.
    if (!writePending(error)) {
        folder_.discard();
        return false;
    }
    return folder_.commit(error);
}

bool SinglePng::open(std::string& error) {
    return file_.open(error);
}

bool SinglePng::take(const Frame& frame, std::string& error) {
    // Success, not failure: a false here would stop the show.
    if (frame.number != number_)
        return true;
    frontend::Picture picture;
    framePicture(frame, picture);
    std::vector<uint8_t> scaled;
    // Three bytes a pixel here, against the one-byte indexes of PngSequence.
    scaler_.scale(picture.data(), 3, scaled);
    const std::vector<uint8_t> png =
        frontend::encodePng(scaled.data(), scaler_.width(), scaler_.height());
    if (png.empty()) {
        error = "there is not enough memory to encode frame " + std::to_string(number_);
        file_.discard();
        return false;
    }
    if (!file_.write(png.data(), png.size(), error)) {
        file_.discard();
        return false;
    }
    written_ = true;
    return true;
}

bool SinglePng::finish(long frameCount, std::string& error) {
    // Frames count from 0, so frame 500 of a 500-frame show never reaches take() and ends in the
    // error below.
    if (written_)
        return file_.commit(error);
    error = "frame " + std::to_string(number_) + " is past the end (the show has " +
            std::to_string(frameCount) + " frames)";
    return false;
}

}  // namespace render
