#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/ProgressLine.h"

namespace zentrack {
namespace {

using namespace std::chrono_literals;

// What a descriptor pair has received so far (non-blocking read).
std::string drain(int fd) {
    std::string text;
    char buf[256];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    return text;
}

struct FakeClock {
    std::chrono::steady_clock::time_point now{};
    ProgressLine::Clock clock() {
        return [this] { return now; };
    }
};

// On a terminal: nothing in the first second, then the count, rewritten
// in place, and cleared at the end.
TEST(ProgressLine, OnATerminalAfterOneSecond) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    fcntl(master, F_SETFL, O_NONBLOCK);
    FakeClock clock;
    {
        ProgressLine progress(terminal, "zentrack passes:", clock.clock());
        progress.update(1, 10);
        EXPECT_EQ(drain(master), "");
        clock.now += 1500ms;
        progress.update(5, 10);
        EXPECT_EQ(drain(master), "\rzentrack passes: 5/10 (50%)\x1b[K");
        clock.now += 100ms;
        progress.update(6, 10);  // too soon after the last one
        progress.update(10, 10);  // the last one is always shown
        EXPECT_EQ(drain(master), "\rzentrack passes: 10/10 (100%)\x1b[K");
    }
    EXPECT_EQ(drain(master), "\r\x1b[K");
    close(terminal);
    close(master);
}

// Not a terminal (a pipe, a file): never anything.
TEST(ProgressLine, NothingWhenNotATerminal) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    FakeClock clock;
    {
        ProgressLine progress(fds[1], "zentrack passes:", clock.clock());
        clock.now += 5s;
        progress.update(5, 10);
        progress.finish();
    }
    EXPECT_EQ(drain(fds[0]), "");
    close(fds[0]);
    close(fds[1]);
}

}  // namespace
}  // namespace zentrack
