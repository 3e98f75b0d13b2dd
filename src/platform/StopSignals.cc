#include "platform/StopSignals.h"

#include <fcntl.h>
#include <unistd.h>

namespace zentrack {

namespace {

// A signal handler can reach only what is static: the pipe and the signal.
int pipeFds[2] = {-1, -1};
volatile std::sig_atomic_t raisedSignal = 0;

void onStop(int signal) {
    raisedSignal = signal;
    const char byte = 1;
    if (pipeFds[1] >= 0) {
        const ssize_t written = ::write(pipeFds[1], &byte, 1);
        (void)written;  // a full pipe has woken the reader already
    }
}

}  // namespace

StopSignals::StopSignals() {
    raisedSignal = 0;
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) pipeFds[0] = pipeFds[1] = -1;
    struct sigaction a {};
    a.sa_handler = onStop;
    sigemptyset(&a.sa_mask);
    ::sigaction(SIGINT, &a, &oldInt_);
    ::sigaction(SIGTERM, &a, &oldTerm_);
}

StopSignals::~StopSignals() {
    ::sigaction(SIGINT, &oldInt_, nullptr);
    ::sigaction(SIGTERM, &oldTerm_, nullptr);
    for (int& fd : pipeFds) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

int StopSignals::descriptor() const { return pipeFds[0]; }

int StopSignals::raised() const { return raisedSignal; }

}  // namespace zentrack
