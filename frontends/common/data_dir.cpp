#include "frontends/common/data_dir.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace frontend {

std::string defaultDataDir() {
    std::error_code ignored;
    const std::filesystem::path executable =
        std::filesystem::read_symlink("/proc/self/exe", ignored);
    if (!executable.empty()) {
        const std::filesystem::path installed =
            executable.parent_path().parent_path() / KELVINOS_INSTALLED_DATA_DIR;
        if (std::filesystem::exists(installed / "SCEN2.PCX", ignored))
            return installed.string();
    }
    return KELVINOS_BUILD_DATA_DIR;
}

bool enterDataDir(const std::string& dir, std::string& error) {
    if (chdir(dir.c_str()) != 0) {
        error = "cannot use the picture directory " + dir + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace frontend
