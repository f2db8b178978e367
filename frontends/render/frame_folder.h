// The folder a sequence of frames goes into. The frames are written into a
// private temporary folder beside it and moved into place once they are all
// there, so that the folder never holds a sequence cut short, nor one mixed
// with the frames of an earlier run.
#pragma once

#include <string>

namespace render {

// Whether `name` is one of a sequence's frames: frame-*.png.
bool isFrameName(const std::string& name);

class FrameFolder {
  public:
    // `replace`: a folder that holds frames already may be given new ones,
    // which take the place of all the old.
    FrameFolder(std::string directory, bool replace);
    ~FrameFolder() { discard(); }
    FrameFolder(const FrameFolder&) = delete;
    FrameFolder& operator=(const FrameFolder&) = delete;

    // Checks the folder (a missing one is made at the end) and makes the
    // temporary one; on failure sets `error`.
    bool open(std::string& error);
    // The folder as it was given, for messages.
    const std::string& directory() const { return directory_; }
    // Where the frames are written until commit().
    const std::string& temporary() const { return temporary_; }
    // Removes the old frames, if any, and moves the new ones into place.
    bool commit(std::string& error);
    // Removes the temporary folder and every frame in it.
    void discard();

  private:
    bool makeTemporary(const std::string& besideOrInside, std::string& error);

    std::string directory_;
    bool replace_;
    bool exists_ = false;
    std::string temporary_;
};

}  // namespace render
