// The picture's bytes on their way to the terminal, written without ever
// waiting for it: what a slow terminal (a remote one, say) cannot take yet
// stays queued, and the monitor draws the next picture only once the queue is
// empty. A slow link then shows fewer pictures instead of slowing the show.
#pragma once

#include <cstdint>
#include <string>

namespace terminal {

class PictureOutput {
  public:
    // Writes to the terminal that `outputFd` is open on, through a descriptor of
    // its own in non-blocking mode, so that the shell's stays as it is. Where
    // that cannot be opened it writes to `outputFd`, waiting as needed.
    explicit PictureOutput(int outputFd);
    ~PictureOutput();
    PictureOutput(const PictureOutput&) = delete;
    PictureOutput& operator=(const PictureOutput&) = delete;

    bool empty() const { return written_ == queued_.size(); }
    void queue(const std::string& bytes);
    // Writes what the terminal takes now.
    void flush();
    // Forgets what is still queued (the screen it was for is going away).
    void discard();
    // The descriptor to wait on for room to write, or -1 if nothing is queued.
    int pollFd() const { return empty() ? -1 : fd_; }

  private:
    int fd_;
    bool ownFd_;
    std::string queued_;
    size_t written_ = 0;
};

}  // namespace terminal
