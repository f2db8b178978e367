// Where the show's pictures are, and running the show in that directory.
#pragma once

#include <string>

namespace frontend {

// The pictures that come with the program: beside an installed executable
// (../share/kelvinos2), else those of the source tree it was built from.
std::string defaultDataDir();

// Makes `dir` the current directory, where the show opens its pictures.
bool enterDataDir(const std::string& dir, std::string& error);

}  // namespace frontend
