#include "frontends/render/png_sequence.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "frontends/common/file_output.h"
#include "frontends/common/png_writer.h"

namespace render {

namespace {

bool writeScaledPng(const std::string& path, const Frame& frame, const FrameScaler& scaler,
                    std::vector<uint8_t>& scaled, std::string& error) {
    frontend::Picture picture;
    framePicture(frame, picture);
    scaler.scale(picture.data(), 3, scaled);
    return frontend::writePng(path, scaled.data(), scaler.width(), scaler.height(), error);
}

}  // namespace

std::string pngFrameName(long number) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04ld.png", number);
    return name;
}

bool PngSequence::open(std::string& error) {
    struct stat info {};
    if (stat(directory_.c_str(), &info) != 0) {
        error = directory_ + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = directory_ + ": " + std::strerror(ENOTDIR);
        return false;
    }
    return frontend::canCreateFile(directory_ + "/" + pngFrameName(0), error);
}

bool PngSequence::take(const Frame& frame, std::string& error) {
    frontend::Picture picture;
    framePicture(frame, picture);
    auto scaled = std::make_shared<std::vector<uint8_t>>();
    scaler_.scale(picture.data(), 3, *scaled);
    const std::string path = directory_ + "/" + pngFrameName(frame.number);
    const int width = scaler_.width();
    const int height = scaler_.height();
    return writers_->add(
        [path, scaled, width, height](std::string& failure) {
            return frontend::writePng(path, scaled->data(), width, height, failure);
        },
        error);
}

bool PngSequence::finish(long /*frameCount*/, std::string& error) {
    return writers_->finish(error);
}

bool SinglePng::open(std::string& error) {
    return frontend::canCreateFile(path_, error);
}

bool SinglePng::take(const Frame& frame, std::string& error) {
    if (frame.number != number_)
        return true;
    std::vector<uint8_t> scaled;
    if (!writeScaledPng(path_, frame, scaler_, scaled, error))
        return false;
    written_ = true;
    return true;
}

bool SinglePng::finish(long frameCount, std::string& error) {
    if (written_)
        return true;
    error = "frame " + std::to_string(number_) + " is past the end (the show has " +
            std::to_string(frameCount) + " frames)";
    return false;
}

}  // namespace render
