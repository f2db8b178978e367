// The checks made on the renderer's outputs before the show starts, so that
// no output can take the place of another, or of what the show reads.
#pragma once

#include <string>
#include <vector>

namespace render {

struct NamedOutput {
    std::string option;  // "--gif", for messages
    std::string path;
};

struct NamedInput {
    std::string what;  // "the picture", "the font", for messages
    std::string path;
};

// Refuses, saying why, an output that names one of `inputs` (the pictures,
// the font), the same file as another output, a directory, or a link to
// nothing. Outputs into the null device may share it.
bool checkOutputs(const std::vector<NamedOutput>& outputs, const std::vector<NamedInput>& inputs,
                  std::string& error);

// Whether `path` is where this process's standard output goes (other than
// the null device).
bool isStandardOutput(const std::string& path);

}  // namespace render
