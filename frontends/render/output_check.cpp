/*
 * Tells files apart by device and inode rather than by the spelling of their paths, so two names
 * for one file count as the same. checkOutputs looks up the inputs once, then takes the outputs in
 * order, resolving each and comparing it with the earlier outputs, the inputs and the picture
 * folder. The first conflict ends the check with its message in `error`. isStandardOutput applies
 * the same identity test to a target already resolved.
 */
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
    // The sizes are compared first because std::equal takes its length from `a` alone and would
    // read past the end of a shorter `b`.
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
                  const std::string& pictureFolder, std::string& error,
                  std::vector<frontend::OutputTarget>* resolved) {
    struct stat pictures {};
    // With no folder given, or one that stat cannot reach, the picture name check below is off.
    const bool picturesKnown =
        !pictureFolder.empty() && stat(pictureFolder.c_str(), &pictures) == 0;
    // An output replaces an input only if it is that very file: which file
    // each input is, looked up once. An input that is not there can be
    // replaced by nothing.
    std::vector<std::pair<const NamedInput*, struct stat>> read;
    for (const NamedInput& input : inputs) {
        struct stat info {};
        if (stat(input.path.c_str(), &info) == 0)
            read.emplace_back(&input, info);
    }
    std::vector<frontend::OutputTarget> targets;
    for (const NamedOutput& output : outputs) {
        frontend::OutputTarget target;
        const bool found = output.folder ? frontend::resolveOutputFolder(output.path, target, error)
                                         : frontend::resolveOutput(output.path, target, error);
        if (!found)
            return false;
        // `targets` grows in step with `outputs`, so targets[i] belongs to outputs[i]. Only
        // earlier outputs are there, so a pair is compared once.
        for (size_t i = 0; i < targets.size(); ++i) {
            if (!target.nullDevice && frontend::sameFile(target, targets[i])) {
                error = output.path + " is given to both " + outputs[i].option + " and " +
                        output.option;
                return false;
            }
        }
        for (const auto& [input, info] : read) {
            if (target.exists && target.device == info.st_dev && target.inode == info.st_ino) {
                error = output.option + " " + output.path + " would replace " + input->what + " " +
                        input->path;
                return false;
            }
        }
        const char* picture = pictureNamed(target.name);
        // The output need not exist yet: a new file under a picture's name is refused too, so the
        // folder is compared, not the file.
        if (picture && picturesKnown && target.folderDevice == pictures.st_dev &&
            target.folderInode == pictures.st_ino) {
            error = output.option + " " + output.path + " would be taken for the picture " +
                    picture + " in " + pictureFolder;
            return false;
        }
        targets.push_back(target);
    }
    // Filled only on success; a refusal leaves the caller's vector as it was.
    if (resolved)
        *resolved = std::move(targets);
    return true;
}

bool isStandardOutput(const frontend::OutputTarget& target) {
    struct stat out {};
    // A closed standard output makes fstat fail, and then no target matches it.
    if (!target.exists || target.nullDevice || fstat(STDOUT_FILENO, &out) != 0)
        return false;
    return target.device == out.st_dev && target.inode == out.st_ino;
}

}  // namespace render
