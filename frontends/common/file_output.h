// Output files that never appear half-written under the name the user asked for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

// Writes `bytes` to a temporary file beside `path`, then renames it to `path`.
// On failure nothing is left under either name, and `error` says why.
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error);

// The temporary name used for `path` while it is being written.
std::string temporaryNameFor(const std::string& path);

}  // namespace frontend
