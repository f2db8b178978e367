// PNG previews of the pictures, for a reviewer who does not run the show: the
// three pictures at 4x, the scenery with the caption colours, the font, the
// walkers and the bottle on the ground, and frames of the show, which the
// renderer makes from the pictures as drawn now.
#pragma once

#include <string>

namespace preview {

// Writes every preview into `dir`, which must exist. On failure returns false
// and sets `error` (what could not be written, and why).
bool writePreviews(const std::string& dir, std::string& error);

}  // namespace preview
