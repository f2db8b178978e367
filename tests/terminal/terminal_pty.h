// A pseudo-terminal for the terminal front end's tests: the front end gets the
// terminal side, the test reads what it wrote and types keys on the other.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace testing_support {

class PseudoTerminal {
  public:
    PseudoTerminal(int columns, int rows) {
        controller_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (controller_ < 0 || grantpt(controller_) != 0 || unlockpt(controller_) != 0)
            throw std::runtime_error("no pseudo-terminal");
        terminal_ = open(ptsname(controller_), O_RDWR | O_NOCTTY);
        if (terminal_ < 0)
            throw std::runtime_error("cannot open the pseudo-terminal");
        resize(columns, rows);
        // The terminal side blocks once a few kilobytes wait unread: read all along.
        reader_ = std::thread([this] { readAll(); });
    }
    ~PseudoTerminal() {
        stopping_ = true;
        reader_.join();
        close(terminal_);
        close(controller_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int fd() const { return terminal_; }

    void resize(int columns, int rows) {
        winsize size = {};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        ioctl(controller_, TIOCSWINSZ, &size);
    }

    termios settings() const {
        termios t = {};
        tcgetattr(terminal_, &t);
        return t;
    }

    // Everything written to the terminal since the last call, once it has been
    // quiet for a moment. Waits up to a few seconds for the first byte, so that a
    // busy machine does not read an answer as silence; where nothing is expected,
    // call quietOutput().
    std::string output() { return collect(std::chrono::seconds(5)); }
    std::string quietOutput() { return collect(std::chrono::milliseconds(0)); }

    // A terminal that takes nothing more for now, as a slow link does.
    void pauseReading(bool paused) { paused_ = paused; }

    void type(const std::string& keys) {
        if (write(controller_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
            throw std::runtime_error("cannot type on the pseudo-terminal");
    }

  private:
    std::string collect(std::chrono::milliseconds firstByteWait) {
        const auto giveUp = std::chrono::steady_clock::now() + firstByteWait;
        size_t seen = static_cast<size_t>(-1);
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::lock_guard lock(mutex_);
            const bool waitingForFirst =
                received_.empty() && std::chrono::steady_clock::now() < giveUp;
            if (!waitingForFirst && received_.size() == seen) {
                std::string out;
                out.swap(received_);
                return out;
            }
            seen = received_.size();
        }
    }

    void readAll() {
        char buffer[65536];
        while (!stopping_) {
            if (paused_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            pollfd ready = {controller_, POLLIN, 0};
            if (poll(&ready, 1, 10) <= 0 || !(ready.revents & POLLIN))
                continue;
            const ssize_t n = read(controller_, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            std::lock_guard lock(mutex_);
            received_.append(buffer, static_cast<size_t>(n));
        }
    }

    int controller_ = -1;
    int terminal_ = -1;
    std::thread reader_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> paused_{false};
    std::mutex mutex_;
    std::string received_;
};

inline bool sameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag &&
           std::string(reinterpret_cast<const char*>(a.c_cc), NCCS) ==
               std::string(reinterpret_cast<const char*>(b.c_cc), NCCS);
}

}  // namespace testing_support
