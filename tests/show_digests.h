// The show as a list of digests: one line per presented frame and per palette
// load, plus the mode sets and keys, in order. Any change to what the show
// looks like changes this list.
#pragma once

#include <string>
#include <vector>

#include "tests/trace_reader.h"

namespace testing_support {

std::vector<std::string> showDigests(const Trace& trace);

// The committed list for the whole show on the project's pictures, no keys.
std::string expectedDigestsPath();

}  // namespace testing_support
