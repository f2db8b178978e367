#include "frontends/render/output_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "frontends/common/data_dir.h"
#include "frontends/common/file_output.h"

namespace render {

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// The picture a name in the picture folder would be taken for, or null.
const char* pictureNamed(const std::string& name) {
    for (const char* picture : frontend::PICTURE_NAMES) {
        if (sameIgnoringCase(name, picture))
            return picture;
    }
    return nullptr;
}

}  // namespace

bool checkOutputs(const std::vector<NamedOutput>& outputs, const std::vector<NamedInput>& inputs,
                  const std::string& pictureFolder, std::string& error) {
    struct stat pictures {};
    const bool picturesKnown =
        !pictureFolder.empty() && stat(pictureFolder.c_str(), &pictures) == 0;
    std::vector<frontend::OutputTarget> targets;
    for (const NamedOutput& output : outputs) {
        frontend::OutputTarget target;
        const bool resolved = output.folder
                                  ? frontend::resolveOutputFolder(output.path, target, error)
                                  : frontend::resolveOutput(output.path, target, error);
        if (!resolved)
            return false;
        for (size_t i = 0; i < targets.size(); ++i) {
            if (!target.nullDevice && frontend::sameFile(target, targets[i])) {
                error = output.path + " is given to both " + outputs[i].option + " and " +
                        output.option;
                return false;
            }
        }
        for (const NamedInput& input : inputs) {
            frontend::OutputTarget read;
            std::string ignored;
            if (frontend::resolveOutput(input.path, read, ignored) && read.exists &&
                frontend::sameFile(target, read)) {
                error = output.option + " " + output.path + " would replace " + input.what + " " +
                        input.path;
                return false;
            }
        }
        const char* picture = pictureNamed(target.name);
        if (picture && picturesKnown && target.folderDevice == pictures.st_dev &&
            target.folderInode == pictures.st_ino) {
            error = output.option + " " + output.path + " would be taken for the picture " +
                    picture + " in " + pictureFolder;
            return false;
        }
        targets.push_back(target);
    }
    return true;
}

bool isStandardOutput(const std::string& path) {
    frontend::OutputTarget target;
    std::string ignored;
    struct stat out {};
    if (!frontend::resolveOutput(path, target, ignored) || !target.exists || target.nullDevice ||
        fstat(STDOUT_FILENO, &out) != 0) {
        return false;
    }
    return target.device == out.st_dev && target.inode == out.st_ino;
}

}  // namespace render
