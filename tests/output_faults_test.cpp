// The renderer's outputs against what another user, a full disk, a FIFO and a
// stop can do to them, one row each. Where a name is swapped while the
// renderer runs, the swap is made at a moment the test controls: while the
// renderer holds a FIFO waiting for its reader, or while it waits for the
// test to read its trace. Rows that need another user run as root and drop
// to nobody for that user's part; they skip elsewhere.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "frontends/render/video_file_check.h"
#include "frontends/render/video_pipe.h"
#include "tests/export_support.h"
#include "tests/file_contents.h"
#include "tests/program_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing_support::readFile;
using testing_support::rendererPath;
using testing_support::runProgram;
using testing_support::TemporaryDirectory;

constexpr uid_t NOBODY = 65534;

// Runs `step` as nobody in a child process; whether it succeeded.
bool asNobody(const std::function<bool()>& step) {
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0)
            _exit(3);
        _exit(step() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void writeText(const std::string& path, const std::string& text, mode_t mode) {
    std::ofstream(path) << text;
    chmod(path.c_str(), mode);
}

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

// A shell command that runs the renderer with `arguments`, after `setUp`
// (a limit, variables) and through `runner` (a program that runs it).
std::string rendererCommand(const std::vector<std::string>& arguments,
                            const std::string& setUp = "", const std::string& runner = "") {
    std::string command = setUp + " exec " + runner + " " + quoted(rendererPath());
    for (const std::string& argument : arguments)
        command += " " + quoted(argument);
    return command;
}

// A stand-in for ffmpeg in `dir`/bin: `body` is its shell script; the PATH
// that finds it first.
std::string fakeFfmpeg(const TemporaryDirectory& dir, const std::string& body) {
    const std::string bin = dir.file("bin");
    fs::create_directory(bin);
    std::ofstream(bin + "/ffmpeg") << "#!/bin/sh\nfor last; do :; done\n" << body << "\n";
    chmod((bin + "/ffmpeg").c_str(), 0755);
    return bin + ":/usr/bin:/bin";
}

// The smallest whole MP4 a stand-in writes: an index box and a frames box.
const std::string WHOLE_MP4 =
    "printf '\\000\\000\\000\\010moov\\000\\000\\000\\010mdat' > \"$last\"";

bool hasFfmpeg() {
    return !render::findOnPath("ffmpeg").empty();
}

// Waits (up to a minute, for a slow machine) until `ready` holds.
bool eventually(const std::function<bool()>& ready) {
    for (int i = 0; i < 60'000; ++i) {
        if (ready())
            return true;
        usleep(1000);
    }
    return false;
}

// Whether process `pid` holds a descriptor of `path` (the renderer waiting on a FIFO).
bool holdsOpen(pid_t pid, const std::string& path) {
    std::error_code ignored;
    for (const auto& entry :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ignored)) {
        if (fs::read_symlink(entry.path(), ignored) == path)
            return true;
    }
    return false;
}

// Whether `pid` is gone or no more than a zombie.
bool gone(pid_t pid) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    if (stat.empty())
        return true;
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

// A sticky folder that everyone can write, as /tmp is, beside a private
// folder of root's holding a secret file and a folder with a frame in it.
struct SharedAndPrivate {
    TemporaryDirectory top;
    std::string shared = top.file("shared");
    std::string secret = top.file("private/secret");
    std::string frames = top.file("private/frames");
    SharedAndPrivate() {
        chmod(top.path().c_str(), 0755);
        fs::create_directory(shared);
        chmod(shared.c_str(), 01777);
        fs::create_directories(frames);
        chmod(top.file("private").c_str(), 0700);
        writeText(secret, "root's secret", 0600);
        writeText(frames + "/frame-0000.png", "root's frame", 0600);
    }
    void expectUntouched() const {
        EXPECT_EQ(readFile(secret), "root's secret");
        EXPECT_EQ(namesIn(frames), std::vector<std::string>{"frame-0000.png"});
        EXPECT_EQ(readFile(frames + "/frame-0000.png"), "root's frame");
    }
};

// Another user's FIFO, swapped for a link to root's secret while the renderer
// waits for the FIFO's reader: the renderer writes into the FIFO it checked.
void fifoSwappedWhileTheRendererWaits() {
    TemporaryDirectory pictures;
    export_testing::writeShowPictures(pictures.path());
    for (const auto& [option, name, signature] :
         {std::tuple{"--subtitle-file", "words.vtt", "WEBVTT"},
          std::tuple{"--gif", "show.gif", "GIF89a"}}) {
        SCOPED_TRACE(option);
        SharedAndPrivate place;
        const std::string fifo = place.shared + "/" + name;
        const std::string link = place.shared + "/link";
        ASSERT_TRUE(asNobody([&] { return mkfifo(fifo.c_str(), 0644) == 0; }));
        const pid_t renderer = testing_support::startProgram(
            rendererPath(), {"--data", pictures.path(), "--key", "3:27", option, fifo},
            place.top.file("out"), place.top.file("err"));
        // Waiting for the reader: asleep between its looks, the FIFO held. (The
        // outputs' check before it holds the name too, but never sleeps.)
        const bool waiting = eventually([&] {
            return readFile("/proc/" + std::to_string(renderer) + "/wchan") ==
                       "hrtimer_nanosleep" &&
                   holdsOpen(renderer, fifo);
        });
        EXPECT_TRUE(waiting) << "the renderer does not hold the FIFO while it waits for a reader";
        // The FIFO itself, for the reader, once its name is the link's.
        const int node = open(fifo.c_str(), O_PATH | O_CLOEXEC);
        ASSERT_GE(node, 0);
        ASSERT_TRUE(asNobody([&] {
            return symlink(place.secret.c_str(), link.c_str()) == 0 &&
                   rename(link.c_str(), fifo.c_str()) == 0;
        }));
        std::string got;
        if (waiting) {
            const int reader = open(("/proc/self/fd/" + std::to_string(node)).c_str(), O_RDONLY);
            char buffer[65536];
            for (ssize_t n; reader >= 0 && (n = read(reader, buffer, sizeof buffer)) > 0;)
                got.append(buffer, static_cast<size_t>(n));
            close(reader);
        } else {
            kill(renderer, SIGKILL);
        }
        close(node);
        const int status = testing_support::waitForProgram(renderer);
        place.expectUntouched();
        if (waiting) {
            EXPECT_EQ(status, 0) << readFile(place.top.file("err"));
            EXPECT_EQ(got.rfind(signature, 0), 0u);
        }
    }
}

// A cut-off video, or none, after an ffmpeg that ends with status 0: the run
// fails, saying so, and an earlier video of the name stays as it was.
void cutOffVideoFails() {
    TemporaryDirectory pictures;
    export_testing::writeShowPictures(pictures.path());
    struct Video {
        const char* what;
        const char* name;
        const char* limit;  // the shell's file-size limit, in blocks; "" for none
        bool realFfmpeg;
    };
    for (const Video& video : {Video{"an empty file", "v.mp4", "", false},
                               Video{"an MP4 under a size limit", "v.mp4", "2", true},
                               Video{"a Matroska file under a size limit", "v.mkv", "2", true}}) {
        SCOPED_TRACE(video.what);
        if (video.realFfmpeg && !hasFfmpeg())
            continue;
        TemporaryDirectory dir;
        TemporaryDirectory out;
        const std::string path = video.realFfmpeg
                                     ? std::string(getenv("PATH"))
                                     : fakeFfmpeg(dir, "cat > /dev/null; : > \"$last\"");
        writeText(out.file(video.name), "an earlier video", 0644);
        std::string before = "PATH=" + quoted(path);
        if (*video.limit)
            before = "ulimit -f " + std::string(video.limit) + "; " + before;
        const auto result =
            runProgram("/bin/sh", {"-c", rendererCommand({"--data", pictures.path(), "--to", "300",
                                                          "--video", out.file(video.name)},
                                                         before)});
        EXPECT_EQ(result.exitStatus, 2) << result.standardError;
        EXPECT_NE(result.standardError.find("did not finish the video"), std::string::npos)
            << result.standardError;
        EXPECT_EQ(namesIn(out.path()), std::vector<std::string>{video.name});
        EXPECT_EQ(readFile(out.file(video.name)), "an earlier video");
    }
}

// A video into a FIFO reaches the FIFO's reader whole, and the run ends.
void videoIntoAFifo() {
    if (!hasFfmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    TemporaryDirectory pictures;
    export_testing::writeShowPictures(pictures.path());
    for (const char* name : {"v.mkv", "v.mp4"}) {
        SCOPED_TRACE(name);
        TemporaryDirectory dir;
        const std::string fifo = dir.file(name);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        auto reader = std::async(std::launch::async, [&] { return readFile(fifo); });
        // Bounded, so that a renderer that never ends fails the row.
        const auto result = runProgram(
            "/bin/sh",
            {"-c", rendererCommand({"--data", pictures.path(), "--key", "20:27", "--video", fifo},
                                   "", "timeout -s KILL 120")});
        // A reader still waiting for a writer is let go.
        close(open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
        const std::string got = reader.get();
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        const std::string start = std::string(name) == "v.mkv" ? "\x1A\x45\xDF\xA3" : "ftyp";
        EXPECT_NE(got.find(start), std::string::npos) << got.size() << " bytes";
        EXPECT_GT(got.size(), 1000u);
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{name});
    }
}

// Another user's folder of frames in a sticky folder, swapped for a link to
// root's own folder of frames after the check (while the renderer waits for
// the test to read its trace): the frames go into the folder checked.
void framesFolderSwappedAfterTheCheck() {
    TemporaryDirectory pictures;
    export_testing::writeShowPictures(pictures.path());
    SharedAndPrivate place;
    const std::string theirs = place.shared + "/frames";
    const std::string moved = place.shared + "/moved";
    ASSERT_TRUE(asNobody([&] { return mkdir(theirs.c_str(), 0755) == 0; }));
    const std::string trace = place.top.file("trace");
    ASSERT_EQ(mkfifo(trace.c_str(), 0600), 0);
    const pid_t renderer =
        testing_support::startProgram(rendererPath(),
                                      {"--data", pictures.path(), "--key", "3:27", "--trace", trace,
                                       "--png", theirs, "--overwrite"},
                                      place.top.file("out"), place.top.file("err"));
    const int reader = open(trace.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    // The show runs, so the outputs are open and checked; it cannot end before
    // the test has read its trace.
    char byte = 0;
    ASSERT_EQ(read(reader, &byte, 1), 1);
    ASSERT_TRUE(asNobody([&] {
        return rename(theirs.c_str(), moved.c_str()) == 0 &&
               symlink(place.frames.c_str(), theirs.c_str()) == 0;
    }));
    char buffer[65536];
    while (read(reader, buffer, sizeof buffer) > 0) {
    }
    close(reader);
    EXPECT_EQ(testing_support::waitForProgram(renderer), 0) << readFile(place.top.file("err"));
    place.expectUntouched();
    EXPECT_GT(namesIn(moved).size(), 3u);
}

// A link that another user made as a middle part of an output's path, in a
// folder others can write, is not followed.
void middleLinkOfAnotherUser() {
    TemporaryDirectory pictures;
    export_testing::writeShowPictures(pictures.path());
    SharedAndPrivate place;
    const std::string link = place.shared + "/folder";
    ASSERT_TRUE(asNobody([&] { return symlink(place.frames.c_str(), link.c_str()) == 0; }));
    for (const std::vector<std::string>& output :
         {std::vector<std::string>{"--gif", link + "/a.gif"},
          std::vector<std::string>{"--png", link + "/sub/frames"},
          std::vector<std::string>{"--png", link, "--overwrite"}}) {
        SCOPED_TRACE(output[1]);
        std::vector<std::string> arguments = {"--data", pictures.path(), "--key", "3:27"};
        arguments.insert(arguments.end(), output.begin(), output.end());
        const auto result = runProgram(rendererPath(), arguments);
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_NE(result.standardError.find("another user"), std::string::npos)
            << result.standardError;
        place.expectUntouched();
    }
}

// An output named as a picture in another case, in the pictures' folder,
// would be found as the picture by the next run: it is refused.
void pictureNameInAnotherCase() {
    TemporaryDirectory pictures;
    export_testing::writeShowPictures(pictures.path());
    fs::rename(pictures.file("KELV2.PCX"), pictures.file("kelv2.pcx"));
    const std::vector<std::string> before = namesIn(pictures.path());
    for (const std::vector<std::string>& output :
         {std::vector<std::string>{"--gif", "KELV2.PCX"},
          std::vector<std::string>{"--trace", "Kelv2.Pcx"},
          std::vector<std::string>{"--webp", "garra.pcx"},
          std::vector<std::string>{"--png", "SCEN2.pcx"},
          std::vector<std::string>{"--frame", "2", "--png", "scen2.PCX"}}) {
        SCOPED_TRACE(output.back());
        std::vector<std::string> arguments = {"--data", pictures.path(), "--key", "3:27"};
        for (const std::string& part : output)
            arguments.push_back(part.find('.') != std::string::npos ? pictures.file(part) : part);
        const auto result = runProgram(rendererPath(), arguments);
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_NE(result.standardError.find("would be taken for the picture"), std::string::npos)
            << result.standardError;
        EXPECT_EQ(namesIn(pictures.path()), before);
    }
}

// A run that fails to start (no pictures) leaves the trace as it was, as it
// leaves the GIF.
void failedStartKeepsTheTrace() {
    TemporaryDirectory empty;
    TemporaryDirectory out;
    writeText(out.file("t.bin"), "keep", 0644);
    writeText(out.file("a.gif"), "keep", 0644);
    const auto result = runProgram(rendererPath(), {"--data", empty.path(), "--trace",
                                                    out.file("t.bin"), "--gif", out.file("a.gif")});
    EXPECT_EQ(result.exitStatus, 1) << result.standardError;
    EXPECT_EQ(readFile(out.file("t.bin")), "keep");
    EXPECT_EQ(readFile(out.file("a.gif")), "keep");
    EXPECT_EQ(namesIn(out.path()), (std::vector<std::string>{"a.gif", "t.bin"}));
}

// A stop signal sent by the stand-in ffmpeg, `when` it has read the first
// frame or all of them (when the GIF and the WebP are finished already): the
// run ends with the signal's status and leaves none of its outputs, no part
// of one, and nothing in the temporary folder.
void stopLeavesNothing(int signalNumber, bool atTheEnd) {
    TemporaryDirectory pictures;
    export_testing::writeShowPictures(pictures.path());
    TemporaryDirectory dir;
    TemporaryDirectory out;
    TemporaryDirectory tmp;
    const std::string kill = "kill -" + std::to_string(signalNumber) + " $PPID";
    const std::string path =
        fakeFfmpeg(dir, atTheEnd ? "cat > /dev/null; " + WHOLE_MP4 + "; " + kill + "; exec sleep 30"
                                 : "head -c 1 > /dev/null; " + kill + "; exec cat > /dev/null");
    const auto result = runProgram(
        "/bin/sh",
        {"-c", rendererCommand(
                   {"--data", pictures.path(), "--key", "3:27", "--gif", out.file("a.gif"),
                    "--webp", out.file("a.webp"), "--png", out.file("fr"), "--subtitle-file",
                    out.file("s.vtt"), "--trace", out.file("t.bin"), "--video", out.file("v.mp4")},
                   "TMPDIR=" + quoted(tmp.path()) + " PATH=" + quoted(path))});
    EXPECT_EQ(result.exitStatus, 128 + signalNumber) << result.standardError;
    EXPECT_EQ(namesIn(out.path()), std::vector<std::string>{});
    EXPECT_EQ(namesIn(tmp.path()), std::vector<std::string>{});
}

void stopWhileTheOutputsAreWritten() {
    for (int signalNumber : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signalNumber));
        stopLeavesNothing(signalNumber, true);
    }
}

void everyStopSignal() {
    for (int signalNumber : {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) {
        for (bool atTheEnd : {false, true}) {
            SCOPED_TRACE(std::string(strsignal(signalNumber)) + (atTheEnd ? " at the end" : ""));
            stopLeavesNothing(signalNumber, atTheEnd);
        }
    }
}

// A folder and a file that cannot be run, both named ffmpeg earlier on the
// PATH, are passed over as a shell passes them over.
void ffmpegFoundAsAShellFindsIt() {
    TemporaryDirectory pictures;
    export_testing::writeShowPictures(pictures.path());
    TemporaryDirectory dir;
    TemporaryDirectory out;
    fs::create_directories(dir.file("folder/ffmpeg"));
    fs::create_directory(dir.file("plain"));
    writeText(dir.file("plain/ffmpeg"), "#!/bin/sh\nexit 1\n", 0644);
    const std::string path = fakeFfmpeg(dir, "cat > /dev/null; " + WHOLE_MP4);
    const auto result = runProgram(
        "/bin/sh",
        {"-c", rendererCommand(
                   {"--data", pictures.path(), "--key", "3:27", "--video", out.file("v.mp4")},
                   "PATH=" + quoted(dir.file("folder") + ":" + dir.file("plain") + ":" + path))});
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(readFile(out.file("v.mp4")).size(), 16u);
}

// A stop ends what ffmpeg started too (a wrapper's children), not ffmpeg alone.
void ffmpegGroupEndsOnAStop() {
    TemporaryDirectory pictures;
    export_testing::writeShowPictures(pictures.path());
    TemporaryDirectory dir;
    TemporaryDirectory out;
    const std::string pid = dir.file("child.pid");
    const std::string path =
        fakeFfmpeg(dir, "sleep 300 & echo $! > " + quoted(pid + ".part") + "; mv " +
                            quoted(pid + ".part") + " " + quoted(pid) + "; exec cat > /dev/null");
    const pid_t renderer = testing_support::startProgram(
        "/bin/sh",
        {"-c", rendererCommand({"--data", pictures.path(), "--video", out.file("v.mp4")},
                               "PATH=" + quoted(path))},
        dir.file("out"), dir.file("err"));
    ASSERT_TRUE(eventually([&] { return fs::exists(pid); }));
    const pid_t child = std::stoi(readFile(pid));
    kill(renderer, SIGTERM);
    EXPECT_EQ(testing_support::waitForProgram(renderer), 128 + SIGTERM);
    const bool ended = eventually([&] { return gone(child); });
    EXPECT_TRUE(ended) << "ffmpeg's child outlived the stop";
    if (!ended)
        kill(child, SIGKILL);
    EXPECT_EQ(namesIn(out.path()), std::vector<std::string>{});
}

// The check of a finished video file, on files made by hand: whole ones,
// and the ways a write that failed leaves them.
TEST(VideoFileCheck, TellsAWholeVideoFromACutOrUnfinishedOne) {
    const auto box = [](const std::string& type, const std::string& data) {
        const auto size = static_cast<uint32_t>(8 + data.size());
        return std::string{static_cast<char>(size >> 24), static_cast<char>(size >> 16),
                           static_cast<char>(size >> 8), static_cast<char>(size)} +
               type + data;
    };
    const std::string ftyp = box("ftyp", "isom\0\0\0\0"s);
    const std::string largeMdat =
        std::string("\0\0\0\1mdat", 8) + std::string(7, '\0') + "\x14" + "abcd";
    // Matroska: the EBML header, then a segment of 8-byte size holding `children`.
    const auto matroska = [](const std::string& children, bool unknownSize = false) {
        std::string segmentSize = "\x01";
        for (int shift = 48; shift >= 0; shift -= 8)
            segmentSize += unknownSize ? '\xFF' : static_cast<char>(children.size() >> shift);
        return "\x1A\x45\xDF\xA3\x84"
               "abcd"s +
               "\x18\x53\x80\x67" + segmentSize + children;
    };
    const std::string cues =
        "\x1C\x53\xBB\x6B\x81"
        "c"s;
    const std::string cluster =
        "\x1F\x43\xB6\x75\x82"
        "ab"s;
    const struct {
        const char* what;
        std::string bytes;
        bool matroska;
        const char* problem;  // "" for a whole file
    } cases[] = {
        {"MP4", ftyp + box("moov", "m") + box("mdat", "frames"), false, ""},
        {"MP4 with a 64-bit box", ftyp + box("moov", "") + largeMdat, false, ""},
        {"MP4 cut off", (ftyp + box("moov", "m") + box("mdat", "frames")).substr(0, 30), false,
         "cut off"},
        {"MP4 without its index", ftyp + box("mdat", "frames"), false, "no index"},
        {"MP4 without frames", ftyp + box("moov", "m"), false, "no frames"},
        {"empty", "", false, "empty"},
        {"Matroska", matroska(cluster + cues), true, ""},
        {"Matroska cut off", matroska(cluster + cues).substr(0, 20), true, "cut off"},
        {"Matroska never finished", matroska(cluster + cues, true), true, "cut off"},
        {"Matroska without cues", matroska(cluster), true, "no index"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryDirectory dir;
        writeText(dir.file("v"), c.bytes, 0644);
        const int fd = open(dir.file("v").c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        std::string problem;
        const bool whole = render::isWholeVideo(fd, c.matroska, problem);
        close(fd);
        EXPECT_EQ(whole, *c.problem == '\0') << problem;
        if (*c.problem) {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
}

struct FaultCase {
    const char* name;
    bool needsRoot;  // to be another user for a part of it
    void (*run)();
};

const FaultCase CASES[] = {
    {"FifoSwappedForALinkWhileTheRendererWaitsForItsReader", true,
     fifoSwappedWhileTheRendererWaits},
    {"CutOffVideoAfterFfmpegSucceedsFailsTheRun", false, cutOffVideoFails},
    {"VideoIntoAFifoReachesItsReader", false, videoIntoAFifo},
    {"FramesFolderSwappedForALinkAfterTheCheck", true, framesFolderSwappedAfterTheCheck},
    {"MiddleLinkOfAnotherUserIsNotFollowed", true, middleLinkOfAnotherUser},
    {"OutputNamedAsAPictureInAnotherCaseIsRefused", false, pictureNameInAnotherCase},
    {"FailedStartLeavesTheTraceAsItWas", false, failedStartKeepsTheTrace},
    {"StopWhileTheOutputsAreWrittenLeavesNone", false, stopWhileTheOutputsAreWritten},
    {"QuitUsr1Usr2AndAlarmAreStopsThatLeaveNothing", false, everyStopSignal},
    {"FfmpegFolderOrUnrunnableFileOnThePathIsPassedOver", false, ffmpegFoundAsAShellFindsIt},
    {"FfmpegAndItsChildrenEndOnAStop", false, ffmpegGroupEndsOnAStop},
};

class OutputFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(OutputFault, IsHandled) {
    if (GetParam().needsRoot && geteuid() != 0)
        GTEST_SKIP() << "needs root, to act as another user";
    GetParam().run();
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputFault, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
