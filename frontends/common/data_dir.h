// Where the show's pictures are, and running the show in that directory.
#pragma once

#include <string>
#include <vector>

namespace frontend {

// The names under which the show opens its pictures, in its current directory.
inline constexpr const char* PICTURE_NAMES[] = {"KELV2.PCX", "GARRA.PCX", "SCEN2.PCX"};

// The pictures that come with the program: beside an installed executable
// (../share/kelvinos2), else those of the source tree it was built from.
std::string defaultDataDir();

// The file of each picture in `dir`, whether it exists or not. As DOS finds
// files, a picture's name matches whatever its case: pictures copied from a
// DOS disk often come as kelv2.pcx. The name as the show spells it wins if both are there.
std::vector<std::string> picturePaths(const std::string& dir);

// Makes `dir` the directory where the show opens its pictures. A picture that
// is there but is not a regular file (a FIFO, a device) is not shown to the
// show at all, so that it reports that picture as one it cannot open instead
// of waiting on it or reading it for ever. A picture named in another case is
// shown to the show under the name it opens.
bool enterDataDir(const std::string& dir, std::string& error);

// The folder that enterDataDir last entered, absolute; empty before.
const std::string& enteredDataDir();

}  // namespace frontend
