// What each of the renderer's file outputs does with the name it is given: a
// new name or a regular file gets the whole output or nothing (never a part
// left beside it); a device or a FIFO is written into and stays what it was;
// a link is followed; a directory and a link to nothing are refused. Device
// nodes are made with mknod in a private folder, never on the system's /dev.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "tests/export_support.h"
#include "tests/file_contents.h"
#include "tests/program_runner.h"

namespace {

using testing_support::readFile;

namespace fs = std::filesystem;
using testing_support::rendererPath;
using testing_support::runProgram;
using testing_support::TemporaryDirectory;

// One of the renderer's outputs, and what the start of a whole one looks like.
struct Writer {
    const char* name;
    std::vector<std::string> options;  // OUT stands for the output's name
    std::string signature;
    int failureStatus;
};

const Writer WRITERS[] = {
    {"Gif", {"--gif", "OUT"}, "GIF89a", 2},
    {"Trace", {"--trace", "OUT"}, std::string("M\x13", 2), 2},
    {"PngFrame", {"--frame", "2", "--png", "OUT"}, "\x89PNG", 2},
    {"RomFont", {"--rom-font", "OUT"}, std::string(8, '\0'), 2},
};

enum class Expect { Written, WrittenIntoDevice, Refused };

struct TargetCase {
    const char* name;
    // Makes what stands at `out` in the private folder `dir`; false to skip.
    bool (*prepare)(const std::string& dir, const std::string& out);
    Expect expect;
    const char* message;  // for a refusal or a failure
    const char* check;    // for a written file: where to look (relative to dir)
};

bool makeDevice(const std::string& path, unsigned minorNumber) {
    return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minorNumber)) == 0;
}

void writeText(const std::string& path, const std::string& text, mode_t mode) {
    std::ofstream(path) << text;
    chmod(path.c_str(), mode);
}

const TargetCase CASES[] = {
    {"NewName", [](const std::string&, const std::string&) { return true; }, Expect::Written, "",
     "out"},
    {"RegularFileIsReplacedKeepingItsMode",
     [](const std::string&, const std::string& out) {
         writeText(out, "keep", 0604);
         return true;
     },
     Expect::Written, "", "out"},
    {"LinkToAFileReplacesTheFile",
     [](const std::string& dir, const std::string& out) {
         writeText(dir + "/real", "keep", 0644);
         fs::create_symlink("real", out);
         return true;
     },
     Expect::Written, "", "real"},
    {"NullDeviceStaysADevice",
     [](const std::string&, const std::string& out) { return makeDevice(out, 3); },
     Expect::WrittenIntoDevice, "", ""},
    {"LinkToANullDevice",
     [](const std::string& dir, const std::string& out) {
         fs::create_symlink("null", out);
         return makeDevice(dir + "/null", 3);
     },
     Expect::WrittenIntoDevice, "", ""},
    {"FullDeviceFailsAndStays",
     [](const std::string&, const std::string& out) { return makeDevice(out, 7); }, Expect::Refused,
     "No space left on device", ""},
    {"Directory",
     [](const std::string&, const std::string& out) { return fs::create_directory(out); },
     Expect::Refused, "Is a directory", ""},
    {"LinkToNothing",
     [](const std::string&, const std::string& out) {
         fs::create_symlink("nothing", out);
         return true;
     },
     Expect::Refused, "a symbolic link to nothing", ""},
};

// Everything in `dir` by name, with its type, to tell that nothing was added,
// removed or replaced by something else.
std::vector<std::string> listing(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const auto type = fs::symlink_status(entry.path()).type();
        const char* kind = type == fs::file_type::regular     ? "file"
                           : type == fs::file_type::symlink   ? "link"
                           : type == fs::file_type::directory ? "directory"
                           : type == fs::file_type::character ? "device"
                           : type == fs::file_type::fifo      ? "fifo"
                                                              : "other";
        names.push_back(entry.path().filename().string() + ":" + kind);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> arguments(const Writer& writer, const std::string& pictures,
                                   const std::string& out) {
    std::vector<std::string> args = {"--data", pictures, "--key", "3:27"};
    for (const std::string& option : writer.options)
        args.push_back(option == "OUT" ? out : option);
    return args;
}

class OutputTarget : public ::testing::TestWithParam<std::tuple<Writer, TargetCase>> {};

TEST_P(OutputTarget, IsWrittenWholeOrLeftAsItWas) {
    const auto& [writer, target] = GetParam();
    TemporaryDirectory pictures;
    export_testing::writeShowPictures(pictures.path());
    TemporaryDirectory dir;
    const std::string out = dir.file("out");
    if (!target.prepare(dir.path(), out))
        GTEST_SKIP() << "cannot make device nodes here (mknod needs root)";
    const std::vector<std::string> before = listing(dir.path());

    // A plain new file's mode comes from the mask: 0640 under 027.
    std::string command = "umask 027; exec '" + rendererPath() + "'";
    for (const std::string& argument : arguments(writer, pictures.path(), out))
        command += " '" + argument + "'";
    const auto result = runProgram("/bin/sh", {"-c", command});

    EXPECT_EQ(listing(dir.path()), before.empty() ? std::vector<std::string>{"out:file"} : before)
        << "a file was left beside the output, or the output replaced what was there";
    if (target.expect == Expect::Refused) {
        EXPECT_EQ(result.exitStatus, writer.failureStatus);
        EXPECT_NE(result.standardError.find(target.message), std::string::npos)
            << result.standardError;
        return;
    }
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    if (target.expect == Expect::WrittenIntoDevice) {
        struct stat info {};
        ASSERT_EQ(stat(out.c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
        return;
    }
    const std::string written = dir.path() + "/" + target.check;
    EXPECT_EQ(readFile(written).rfind(writer.signature, 0), 0u) << "not a whole output";
    struct stat info {};
    ASSERT_EQ(lstat(written.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    const mode_t expectedMode =
        std::string(target.name) == "RegularFileIsReplacedKeepingItsMode" ? 0604 : 0640;
    if (std::string(target.name) != "LinkToAFileReplacesTheFile") {
        EXPECT_EQ(info.st_mode & 0777, expectedMode);
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, OutputTarget,
                         ::testing::Combine(::testing::ValuesIn(WRITERS),
                                            ::testing::ValuesIn(CASES)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    std::get<1>(info.param).name;
                         });

// A FIFO is written into, not replaced: its reader gets the whole output.
TEST(OutputTarget, AFifoGetsTheWholeOutput) {
    TemporaryDirectory pictures;
    export_testing::writeShowPictures(pictures.path());
    for (const Writer& writer : WRITERS) {
        SCOPED_TRACE(writer.name);
        TemporaryDirectory dir;
        const std::string out = dir.file("out");
        ASSERT_EQ(mkfifo(out.c_str(), 0600), 0);
        auto reader = std::async(std::launch::async, [&] { return readFile(out); });
        const auto result = runProgram(rendererPath(), arguments(writer, pictures.path(), out));
        const std::string bytes = reader.get();
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        EXPECT_EQ(bytes.rfind(writer.signature, 0), 0u);
        EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"out:fifo"});
    }
}

// Root exporting into a shared sticky folder (as /tmp is) where another user
// has planted links: at every temporary name of the old predictable kind, at
// the output's own name, and at the name of a PNG folder. None of them may make root write over a
// file of its own that the other user could not touch.
TEST(OutputTarget, LinksPlantedByAnotherUserInAStickyFolderAreNotFollowed) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to plant the links as another user";
    TemporaryDirectory pictures;
    export_testing::writeShowPictures(pictures.path());
    TemporaryDirectory top;
    chmod(top.path().c_str(), 0755);
    const std::string shared = top.file("shared");
    const std::string victim = top.file("victim");
    fs::create_directory(shared);
    chmod(shared.c_str(), 01777);
    writeText(victim, "root's own", 0600);
    // A folder of root's own with frames in it, that --png --overwrite would empty.
    const std::string victimFolder = top.file("victim-frames");
    fs::create_directory(victimFolder);
    writeText(victimFolder + "/frame-0000.png", "root's own", 0600);

    const pid_t planter = fork();
    ASSERT_GE(planter, 0);
    if (planter == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        for (int pid = 1; pid <= 40000; ++pid) {
            const std::string guess = shared + "/show.gif.part" + std::to_string(pid);
            if (symlink(victim.c_str(), guess.c_str()) != 0)
                _exit(4);
        }
        const bool planted = symlink(victim.c_str(), (shared + "/planted.gif").c_str()) == 0 &&
                             symlink(victimFolder.c_str(), (shared + "/frames").c_str()) == 0;
        _exit(planted ? 0 : 5);
    }
    int status = 0;
    waitpid(planter, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "could not plant as nobody";

    const auto exported = runProgram(rendererPath(), {"--data", pictures.path(), "--key", "3:27",
                                                      "--gif", shared + "/show.gif"});
    EXPECT_EQ(exported.exitStatus, 0) << exported.standardError;
    const auto planted = runProgram(rendererPath(), {"--data", pictures.path(), "--key", "3:27",
                                                     "--gif", shared + "/planted.gif"});
    EXPECT_EQ(planted.exitStatus, 2);
    EXPECT_NE(planted.standardError.find("another user"), std::string::npos)
        << planted.standardError;

    const auto frames = runProgram(rendererPath(), {"--data", pictures.path(), "--key", "3:27",
                                                    "--png", shared + "/frames", "--overwrite"});
    EXPECT_EQ(frames.exitStatus, 2);
    EXPECT_NE(frames.standardError.find("another user"), std::string::npos) << frames.standardError;

    EXPECT_EQ(readFile(victim), "root's own");
    EXPECT_EQ(listing(victimFolder), std::vector<std::string>{"frame-0000.png:file"});
    EXPECT_EQ(readFile(victimFolder + "/frame-0000.png"), "root's own");
    struct stat info {};
    ASSERT_EQ(lstat((shared + "/show.gif").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(readFile(shared + "/show.gif").rfind("GIF89a", 0), 0u);
}

}  // namespace

namespace {

// ffmpeg gets the frames on its standard input and nothing else of ours but
// the video's own private folder: no descriptor of the trace, the GIF, the
// WebP, the PNG frames or the subtitles.
TEST(OutputTarget, NoOtherOutputIsOpenInFfmpeg) {
    TemporaryDirectory pictures;
    export_testing::writeShowPictures(pictures.path());
    TemporaryDirectory dir;
    const std::string bin = dir.file("bin");
    fs::create_directory(bin);
    // Its "video" is the smallest whole MP4: an index box and a frames box.
    std::ofstream(bin + "/ffmpeg")
        << "#!/bin/sh\nls -l /proc/$$/fd > '" << dir.file("fds")
        << "'\nfor last; do :; done; cat > /dev/null; printf "
           "'\\000\\000\\000\\010moov\\000\\000\\000\\010mdat' > \"$last\"\n";
    chmod((bin + "/ffmpeg").c_str(), 0755);
    TemporaryDirectory out;
    const auto result = runProgram(
        "/bin/sh", {"-c", "PATH=" + bin + ":/usr/bin:/bin exec " + rendererPath() + " --data " +
                              pictures.path() + " --key 3:27 --trace " + out.file("t.bin") +
                              " --gif " + out.file("a.gif") + " --webp " + out.file("a.webp") +
                              " --png " + out.file("frames") + " --subtitles " + out.file("s.vtt") +
                              " --video " + out.file("v.mp4")});
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    const std::string fds = readFile(dir.file("fds"));
    ASSERT_NE(fds.find("pipe:"), std::string::npos) << fds;
    for (const char* other : {"t.bin", "a.gif", "a.webp", "frames", "s.vtt"})
        EXPECT_EQ(fds.find(out.file(other)), std::string::npos) << "open in ffmpeg:\n" << fds;
    EXPECT_EQ(readFile(out.file("v.mp4")).size(), 16u);
}

}  // namespace
