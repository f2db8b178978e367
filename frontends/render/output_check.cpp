#include "frontends/render/output_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include "frontends/common/file_output.h"

namespace render {

bool checkOutputs(const std::vector<NamedOutput>& outputs, const std::vector<std::string>& inputs,
                  std::string& error) {
    std::vector<frontend::OutputTarget> targets;
    for (const NamedOutput& output : outputs) {
        frontend::OutputTarget target;
        if (!frontend::resolveOutput(output.path, target, error))
            return false;
        for (size_t i = 0; i < targets.size(); ++i) {
            if (!target.nullDevice && frontend::sameFile(target, targets[i])) {
                error = output.path + " is given to both " + outputs[i].option + " and " +
                        output.option;
                return false;
            }
        }
        for (const std::string& input : inputs) {
            frontend::OutputTarget picture;
            std::string ignored;
            if (frontend::resolveOutput(input, picture, ignored) && picture.exists &&
                frontend::sameFile(target, picture)) {
                error = output.option + " " + output.path + " would replace the picture " + input;
                return false;
            }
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
