#include "frontends/render/output_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include "frontends/common/file_output.h"

namespace render {

bool checkOutputs(const std::vector<NamedOutput>& outputs, const std::vector<NamedInput>& inputs,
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
