// Whether a video file that ffmpeg says it made is whole: ffmpeg may report
// success after a write that failed (a full disk, a file-size limit). A
// whole MP4 is a sequence of boxes that ends exactly at the end of the file
// and holds its index (moov) and its frames (mdat); a whole Matroska file is
// one segment of known size, ending at the end of the file, whose elements
// tile it and include the cues.
#pragma once

#include <string>

namespace render {

// Reads the open file `fd`; false, with what is wrong in `problem`, if it is
// not a whole video of its kind.
bool isWholeVideo(int fd, bool matroska, std::string& problem);

}  // namespace render
