// The checks made on the renderer's outputs before the show starts, so that
// no output can take the place of another, or of what the show reads.
#pragma once

#include <string>
#include <vector>

#include "frontends/common/file_output.h"

namespace render {

struct NamedOutput {
    std::string option;  // "--gif", for messages
    std::string path;
    bool folder = false;  // a folder of frames rather than a file
};

// What the show reads: "the picture", "the font", for messages.
struct NamedInput {
    std::string what;
    std::string path;
};

// Refuses, saying why, an output that names one of `inputs`, the same file as
// another output, a directory, or a link to nothing; and one in the folder
// `pictureFolder` under a picture's name in any case, which the show would
// take for the picture the next time. Outputs into the null device may share it.
// Where `resolved` is given, it gets what each output resolved to, in order.
bool checkOutputs(const std::vector<NamedOutput>& outputs, const std::vector<NamedInput>& inputs,
                  const std::string& pictureFolder, std::string& error,
                  std::vector<frontend::OutputTarget>* resolved = nullptr);

// Whether a resolved output is where this process's standard output goes
// (other than the null device).
bool isStandardOutput(const frontend::OutputTarget& target);

}  // namespace render
