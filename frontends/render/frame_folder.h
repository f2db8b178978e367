// The folder a sequence of frames goes into. The frames are written into a
// private temporary folder beside it and moved into place once they are all
// there, so that the folder never holds a sequence cut short, nor one mixed
// with the frames of an earlier run. The folder and the temporary one are held
// by descriptors from the check on: every move goes into the folder that was
// checked, whatever its name is made to point at meanwhile.
#pragma once

#include <string>

#include "frontends/common/file_output.h"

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
    // The temporary folder the frames are written into until commit().
    int temporary() const { return temporary_ ? temporary_->get() : -1; }
    // Removes the old frames, if any, and moves the new ones into place (see
    // frontend::holdPublishing).
    bool commit(std::string& error);
    // Removes the temporary folder and every frame in it.
    void discard();

  private:
    bool makeTemporary(const frontend::SharedDescriptor& parent, std::string& error);

    std::string directory_;
    bool replace_;
    frontend::OutputTarget target_;
    frontend::SharedDescriptor folder_;           // the folder itself, when it exists
    frontend::SharedDescriptor temporaryParent_;  // where the temporary folder is
    std::string temporaryName_;
    frontend::SharedDescriptor temporary_;
};

}  // namespace render
