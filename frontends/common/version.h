// The release that the programs report with --version.
#pragma once

namespace frontend {

// The project's version, e.g. "0.15", as the build was configured with it.
const char* programVersion();

}  // namespace frontend
