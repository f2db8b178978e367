/*
 * Hands out the release string that the build compiles in as KELVINOS_VERSION.
 */
#include "frontends/common/version.h"

namespace frontend {

const char* programVersion() {
    return KELVINOS_VERSION;
}

}  // namespace frontend
