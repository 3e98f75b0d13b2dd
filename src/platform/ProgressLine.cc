/*
 * Keeps one terminal line up to date with a count and a percentage. update() decides by the clock
 * whether to write, and shown_ tells finish() whether there is a line to erase.
 */
#include "platform/ProgressLine.h"

#include <unistd.h>

#include "platform/PosixIo.h"

namespace zentrack {

ProgressLine::ProgressLine(int fd, std::string label, Clock clock)
    : fd_(fd),
      terminal_(isatty(fd) == 1),
      label_(std::move(label)),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })),
      start_(clock_()),
      last_(start_) {}

ProgressLine::~ProgressLine() { finish(); }

void ProgressLine::update(long done, long total) {
    if (!terminal_) return;
    const auto now = clock_();
    if (now - start_ < std::chrono::seconds(1)) return;
    // At most one rewrite per 200 ms, except that a finished count is shown at once.
    if (shown_ && now - last_ < std::chrono::milliseconds(200) && done < total) return;
    last_ = now;
    shown_ = true;
    // A total of 0 counts as done and avoids dividing by zero.
    const long percent = total > 0 ? done * 100 / total : 100;
    // The closing escape sequence erases what a longer earlier line left behind.
    writeAll(fd_, "\r" + label_ + " " + std::to_string(done) + "/" + std::to_string(total) + " (" +
                      std::to_string(percent) + "%)\x1b[K");
}

void ProgressLine::finish() {
    if (!shown_) return;
    shown_ = false;
    writeAll(fd_, "\r\x1b[K");
}

}  // namespace zentrack
