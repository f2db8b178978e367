#include "frontends/render/video_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frontends/common/picture_shape.h"
#include "frontends/render/video_file_check.h"
#include "platform/emulated/emulator.h"

extern char** environ;

namespace render {

namespace {
constexpr int PIPE_BYTES = 1 << 20;
// How long ffmpeg has to end after SIGTERM before it is killed.
constexpr int KILL_AFTER_MS = 2000;
// How often a write that waits for ffmpeg looks whether the show was stopped.
constexpr int STOP_CHECK_MS = 50;
// Where ffmpeg finds the private folder, or the device or FIFO it writes into.
constexpr int ENCODER_OUTPUT_FD = 3;
// The video's name in the private folder.
const char* const WORK_FILE[2] = {"video.mp4", "video.mkv"};

std::string failure(const std::string& path, int error) {
    return path + ": " + std::strerror(error);
}
}  // namespace

std::string findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    const std::string directories = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= directories.size()) {
        size_t end = directories.find(':', start);
        if (end == std::string::npos)
            end = directories.size();
        const std::string directory = end > start ? directories.substr(start, end - start) : ".";
        const std::string candidate = directory + "/" + program;
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

VideoEncoding defaultVideoEncoding(bool aspect, bool matroska) {
    VideoEncoding encoding;
    encoding.matroska = matroska;
    encoding.nearest = 6;
    if (aspect) {
        encoding.width = 1440;
        encoding.height = frontend::shapedHeight(encoding.width);
    }
    return encoding;
}

bool isMatroskaName(const std::string& path) {
    if (path.size() < 4)
        return false;
    std::string extension = path.substr(path.size() - 4);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".mkv";
}

std::vector<std::string> ffmpegArguments(int width, int height, const std::string& output,
                                         const std::vector<std::string>& subtitleFiles,
                                         const std::vector<std::string>& languages,
                                         const VideoEncoding& encoding) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // The timer's exact rate, as a fraction.
    const std::string rate =
        std::to_string(emulator::PIT_INPUT_HZ) + "/" + std::to_string(emulator::PIT_DIVISOR);
    std::vector<std::string> arguments = {"ffmpeg",   "-hide_banner", "-loglevel", "error",
                                          "-nostdin", "-f",           "rawvideo",  "-pix_fmt",
                                          "rgb24",    "-s",           size,        "-framerate",
                                          rate,       "-i",           "-"};
    for (const std::string& file : subtitleFiles) {
        arguments.insert(arguments.end(), {"-f", "srt", "-i", file});
    }
    arguments.insert(arguments.end(), {"-map", "0:v"});
    for (size_t i = 0; i < subtitleFiles.size(); ++i)
        arguments.insert(arguments.end(), {"-map", std::to_string(i + 1) + ":s"});
    if (encoding.lossless) {
        if (encoding.matroska)
            arguments.insert(arguments.end(), {"-c:v", "ffv1", "-level", "3", "-pix_fmt", "bgr0"});
        else
            arguments.insert(arguments.end(), {"-c:v", "libx264rgb", "-preset", "medium", "-qp",
                                               "0", "-pix_fmt", "rgb24"});
    } else {
        // Sharp blocks first, so that the one smoothing step only blends the
        // edges between them; the colours converted and tagged as BT.709, as
        // players take a picture of this size to be.
        std::string filter;
        if (encoding.nearest > 1) {
            filter = "scale=" + std::to_string(width * encoding.nearest) + ":" +
                     std::to_string(height * encoding.nearest) + ":flags=neighbor,";
        }
        if (encoding.width > 0) {
            filter += "scale=" + std::to_string(encoding.width) + ":" +
                      std::to_string(encoding.height) + ":flags=area:";
        } else {
            filter += "scale=flags=neighbor:";
        }
        filter += "out_color_matrix=bt709:out_range=tv,format=yuv420p";
        arguments.insert(arguments.end(),
                         {"-vf", filter, "-c:v", "libx264", "-preset", "medium", "-crf", "16",
                          "-tune", "animation", "-colorspace", "bt709", "-color_primaries", "bt709",
                          "-color_trc", "bt709", "-color_range", "tv"});
    }
    if (!subtitleFiles.empty())
        arguments.insert(arguments.end(), {"-c:s", encoding.matroska ? "srt" : "mov_text"});
    for (size_t i = 0; i < subtitleFiles.size() && i < languages.size(); ++i) {
        arguments.insert(arguments.end(),
                         {"-metadata:s:s:" + std::to_string(i), "language=" + languages[i]});
    }
    if (encoding.matroska)
        arguments.insert(arguments.end(), {"-f", "matroska", "-y", output});
    else if (encoding.streamed)
        arguments.insert(arguments.end(),
                         {"-movflags", "frag_keyframe+empty_moov", "-f", "mp4", "-y", output});
    else
        arguments.insert(arguments.end(), {"-movflags", "+faststart", "-f", "mp4", "-y", output});
    return arguments;
}

VideoExport::~VideoExport() {
    if (child_ > 0)
        stopEncoder(true);
    removeWork();
}

bool VideoExport::writeSubtitleFiles(std::string& error) {
    for (size_t i = 0; i < subtitles_.size(); ++i) {
        const std::string file = std::to_string(i) + "-" + subtitles_[i].language + ".srt";
        const std::string& text = subtitles_[i].subRip;
        if (!frontend::writeNewFileIn(work_->get(), file,
                                      std::vector<uint8_t>(text.begin(), text.end()), error,
                                      output_.path() + " (subtitles)"))
            return false;
        subtitleFiles_.push_back("/proc/self/fd/" + std::to_string(ENCODER_OUTPUT_FD) + "/" + file);
    }
    return true;
}

void VideoExport::removeWork() {
    subtitleFiles_.clear();
    if (!work_)
        return;
    work_.reset();
    frontend::removeTree(target_.folder->get(), workName_);
    frontend::keepAtExit(target_.folder, workName_);
}

std::string VideoExport::encoderOutput() const {
    const std::string fd = std::to_string(ENCODER_OUTPUT_FD);
    if (output_.direct())
        return "pipe:" + fd;
    return "/proc/self/fd/" + fd + "/" + WORK_FILE[encoding_.matroska];
}

bool VideoExport::open(std::string& error) {
    program_ = findOnPath("ffmpeg");
    if (program_.empty()) {
        error =
            "writing a video needs the ffmpeg program, which is not on the PATH "
            "(on Debian and Ubuntu: apt-get install ffmpeg)";
        return false;
    }
    if (scaler_.width() % 2 != 0 || scaler_.height() % 2 != 0) {
        error = "a video needs an even width and height";
        return false;
    }
    if (!frontend::resolveOutput(output_.path(), target_, error))
        return false;
    if (target_.direct) {
        // ffmpeg writes into the very device or FIFO checked, through our descriptor.
        encoding_.streamed = true;
        if (!output_.open(error))
            return false;
        if (!output_.direct()) {
            // Swapped for a file between two looks: nothing is written to either.
            error = output_.path() + ": it changed while it was being opened";
            output_.discard();
            return false;
        }
        return true;
    }
    // ffmpeg writes by name, but only inside a private folder beside the file,
    // reached through its descriptor: no part of the path can be swapped.
    int made = 0;
    workName_ =
        frontend::makePrivateFolder(target_.folder->get(), "." + target_.name + ".part-", made);
    if (workName_.empty()) {
        error = failure(output_.path(), made);
        return false;
    }
    frontend::removeAtExit(target_.folder, workName_);
    work_ = std::make_shared<const frontend::Descriptor>(openat(
        target_.folder->get(), workName_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (work_->get() < 0) {
        error = failure(output_.path(), errno);
        removeWork();
        return false;
    }
    return writeSubtitleFiles(error);
}

bool VideoExport::startEncoder(std::string& error) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        error = std::string("cannot start ffmpeg: ") + std::strerror(errno);
        return false;
    }
    // A dead ffmpeg must show as a failed write, not end this process.
    std::signal(SIGPIPE, SIG_IGN);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A process group of its own: a Ctrl-C at the terminal is this program's to
    // handle (it stops ffmpeg itself), and does not end ffmpeg under it first.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    // Kept clear of the descriptors dup2 fills, so that each is set up once.
    const int outputFd = fcntl(output_.direct() ? output_.fd() : work_->get(), F_DUPFD_CLOEXEC, 10);
    if (outputFd < 0) {
        error = std::string("cannot start ffmpeg: ") + std::strerror(errno);
        close(ends[0]);
        close(ends[1]);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        return false;
    }
    posix_spawn_file_actions_adddup2(&actions, outputFd, ENCODER_OUTPUT_FD);
    // Standard output stays the show's.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> languages;
    for (const SubtitleTrack& track : subtitles_)
        languages.push_back(track.language);
    const std::vector<std::string> arguments = ffmpegArguments(
        scaler_.width(), scaler_.height(), encoderOutput(), subtitleFiles_, languages, encoding_);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const int spawned =
        posix_spawn(&child_, program_.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(ends[0]);
    close(outputFd);
    if (spawned != 0) {
        close(ends[1]);
        child_ = -1;
        error = "cannot start " + program_ + ": " + std::strerror(spawned);
        return false;
    }
    pipe_ = ends[1];
    // A frame of the default size is about 230 KB: with room for a few, the
    // show and ffmpeg wait for each other less. Only a speed-up if refused.
    fcntl(pipe_, F_SETPIPE_SZ, PIPE_BYTES);
    // Never blocked in a write that no signal would end: see take().
    fcntl(pipe_, F_SETFL, fcntl(pipe_, F_GETFL) | O_NONBLOCK);
    return true;
}

int VideoExport::stopEncoder(bool kill) {
    if (pipe_ >= 0)
        close(pipe_);
    pipe_ = -1;
    if (child_ <= 0)
        return -1;
    // ffmpeg finishes the file once its input ends, which may take a while:
    // a stop meanwhile ends it too. Looked at now and then rather than
    // waited on, since a stop that comes just before the wait would not
    // interrupt it. It is left unreaped until its group was signalled, so
    // that the group's number cannot go to another meanwhile.
    const auto ended = [this] {
        siginfo_t info = {};
        return waitid(P_PID, static_cast<id_t>(child_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == child_;
    };
    bool done = ended();
    while (!kill && !done) {
        if (emulator::stopRequested())
            kill = true;
        else
            usleep(STOP_CHECK_MS * 1000);
        done = ended();
    }
    if (kill) {
        // ffmpeg and all it started (a wrapper's children too) are one group:
        // it is asked to end, then ended.
        ::kill(-child_, SIGTERM);
        for (int wait = 0; wait < KILL_AFTER_MS && !done; wait += 10) {
            usleep(10'000);
            done = ended();
        }
        ::kill(-child_, SIGKILL);
    }
    int status = 0;
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
    if (kill) {
        output_.discard();
        removeWork();
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool VideoExport::take(const Frame& frame, std::string& error) {
    if (child_ < 0 && !startEncoder(error))
        return false;
    frontend::Picture picture;
    framePicture(frame, picture);
    scaler_.scale(picture.data(), 3, scaled_);
    const uint8_t* bytes = scaled_.data();
    size_t left = scaled_.size();
    while (left > 0) {
        // Stopped from outside, perhaps while ffmpeg was not taking frames:
        // the stop is the news, not ffmpeg.
        if (emulator::stopRequested()) {
            stopEncoder(true);
            return false;
        }
        const ssize_t written = write(pipe_, bytes, left);
        if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
            // The pipe is full: wait for ffmpeg, and for a stop.
            pollfd ready = {pipe_, POLLOUT, 0};
            poll(&ready, 1, STOP_CHECK_MS);
            continue;
        }
        if (written <= 0) {
            error = output_.path() + ": ffmpeg stopped taking frames";
            stopEncoder(true);
            return false;
        }
        bytes += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

bool VideoExport::finish(long /*frameCount*/, std::string& error) {
    if (child_ < 0) {
        error = output_.path() + ": there are no frames to write";
        return false;
    }
    const int status = stopEncoder(false);
    if (emulator::stopRequested()) {
        error = "stopped";
        output_.discard();
        removeWork();
        return false;
    }
    if (status != 0) {
        error = output_.path() + ": ffmpeg failed" +
                (status > 0 ? " (exit status " + std::to_string(status) + ")" : "");
        output_.discard();
        removeWork();
        return false;
    }
    if (output_.direct())
        return output_.commit(error);
    // ffmpeg's status alone does not tell: it may end well after a write failed.
    const char* name = WORK_FILE[encoding_.matroska];
    const int video = openat(work_->get(), name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    std::string problem = "ffmpeg made no file";
    const bool whole = video >= 0 && isWholeVideo(video, encoding_.matroska, problem);
    if (video >= 0)
        close(video);
    if (!whole) {
        error = output_.path() + ": ffmpeg did not finish the video: " + problem;
        removeWork();
        return false;
    }
    // The private folder is the publication's now: the video is renamed out
    // of it to its name, and the folder goes.
    const frontend::SharedDescriptor work = work_;
    const frontend::SharedDescriptor folder = target_.folder;
    const std::string workName = workName_;
    const std::string to = target_.name;
    const std::string shown = output_.path();
    const std::string from = std::string(name);
    const mode_t mode = target_.exists ? (target_.mode & 0777) : (0666 & ~frontend::currentUmask());
    fchmodat(work->get(), name, mode, 0);
    work_.reset();
    subtitleFiles_.clear();
    auto remove = [folder, workName] {
        frontend::removeTree(folder->get(), workName);
        frontend::keepAtExit(folder, workName);
    };
    auto publish = [work, folder, from, to, shown, remove](std::string& failed) {
        const bool moved = renameat(work->get(), from.c_str(), folder->get(), to.c_str()) == 0;
        if (!moved)
            failed = failure(shown, errno);
        remove();
        return moved;
    };
    return frontend::publishOrHold(publish, remove, error);
}

}  // namespace render
