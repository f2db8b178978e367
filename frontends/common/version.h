// The release that the programs report with --version.
#pragma once

namespace frontend {

// The release, e.g. "0.15a", as the build was configured with it: the one the
// show's banner and credits name.
const char* programVersion();

}  // namespace frontend
