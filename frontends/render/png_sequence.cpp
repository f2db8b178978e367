#include "frontends/render/png_sequence.h"

#include <cstdio>
#include <memory>

#include "frontends/common/png_writer.h"

namespace render {

std::string pngFrameName(long number) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04ld.png", number);
    return name;
}

PngSequence::~PngSequence() {
    // The writers are done with the temporary folder before it goes.
    writers_.reset();
    folder_.discard();
}

bool PngSequence::open(std::string& error) {
    return folder_.open(error);
}

// Indexed: the frame's bytes and the colours they show are the picture exactly.
bool PngSequence::take(const Frame& frame, std::string& error) {
    auto scaled = std::make_shared<std::vector<uint8_t>>();
    scaler_.scale(frame.pixels.data(), 1, *scaled);
    const std::string name = pngFrameName(firstNumber_ + frame.number);
    // A failure names the frame in DIR: the temporary folder is gone once it is read.
    const std::string shown = folder_.directory() + "/" + name;
    const int folder = folder_.temporary();
    const int width = scaler_.width();
    const int height = scaler_.height();
    return writers_->add(
        [folder, name, shown, scaled, width, height,
         colours = frame.colours](std::string& failure) {
            const std::vector<uint8_t> png =
                frontend::encodeIndexedPng(scaled->data(), width, height, colours);
            if (png.empty()) {
                failure = shown + ": there is not enough memory to encode the picture";
                return false;
            }
            return frontend::writeNewFileIn(folder, name, png, failure, shown);
        },
        error);
}

bool PngSequence::finish(long /*frameCount*/, std::string& error) {
    if (!writers_->finish(error)) {
        folder_.discard();
        return false;
    }
    return folder_.commit(error);
}

bool SinglePng::open(std::string& error) {
    return file_.open(error);
}

bool SinglePng::take(const Frame& frame, std::string& error) {
    if (frame.number != number_)
        return true;
    frontend::Picture picture;
    framePicture(frame, picture);
    std::vector<uint8_t> scaled;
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
    if (written_)
        return file_.commit(error);
    error = "frame " + std::to_string(number_) + " is past the end (the show has " +
            std::to_string(frameCount) + " frames)";
    return false;
}

}  // namespace render
