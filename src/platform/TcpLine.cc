/*
 * Resolves a host name, tries its addresses in turn until one accepts, and wraps the connected
 * socket in an object that cuts the byte stream into lines. The socket is non-blocking only while
 * connecting; afterwards a send may block up to its timeout, while each receive asks not to wait.
 * waitForInput tells which descriptors are worth a receive, which drains the socket and keeps an
 * unfinished line for the next call.
 */
#include "platform/TcpLine.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace zentrack {

namespace {

// Rounds up so that a short wait still sleeps: 0.0004 s gives 1 ms, not 0. Zero, negative and NaN
// give 0, never the negative value that makes poll() wait forever; the one-hour cap keeps the
// result within int.
int pollMillis(double seconds) {
    if (!(seconds > 0)) return 0;
    return seconds > 3600.0 ? 3600000 : static_cast<int>(std::ceil(seconds * 1000.0));
}

class TcpLineConnection : public LineConnection {
public:
    TcpLineConnection(int fd, std::size_t maxLine) : fd_(fd), maxLine_(maxLine) {}
    ~TcpLineConnection() override { ::close(fd_); }
    // The object owns the descriptor; a copy would close it a second time.
    TcpLineConnection(const TcpLineConnection&) = delete;
    TcpLineConnection& operator=(const TcpLineConnection&) = delete;

    bool send(const std::string& text) override {
        const std::string line = text + "\n";
        std::size_t done = 0;
        while (done < line.size()) {
            // A send may take only part of the line, so the loop goes on from done. MSG_NOSIGNAL
            // turns a broken connection into an error return instead of SIGPIPE.
            const ssize_t n = ::send(fd_, line.data() + done, line.size() - done, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;  // also a send that timed out (SO_SNDTIMEO)
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Reads until the socket is empty, so one call may add several lines. Lines completed before a
    // close or an overlong line stay in the vector; an unfinished one is not delivered.
    Status receive(std::vector<std::string>& lines) override {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Status::Open;
            if (n <= 0) return Status::Closed;
            for (ssize_t i = 0; i < n; ++i) {
                if (buf[i] == '\n') {
                    if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
                    lines.push_back(partial_);
                    partial_.clear();
                } else if (partial_.size() >= maxLine_) {
                    return Status::LineTooLong;
                } else {
                    partial_ += buf[i];
                }
            }
        }
    }

    int descriptor() const override { return fd_; }

private:
    int fd_;
    std::size_t maxLine_;
    std::string partial_;
};

// A connection attempt to one address that gives up after the timeout.
int connectWithin(const addrinfo& a, double timeoutSeconds, std::string& error) {
    const int fd = ::socket(a.ai_family, a.ai_socktype | SOCK_CLOEXEC, a.ai_protocol);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int rc = ::connect(fd, a.ai_addr, a.ai_addrlen);
    if (rc < 0 && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        do rc = ::poll(&p, 1, pollMillis(timeoutSeconds));
        while (rc < 0 && errno == EINTR);
        if (rc == 0) {
            ::close(fd);
            error = "no answer within " + std::to_string(static_cast<int>(timeoutSeconds)) + " s";
            return -1;
        }
        // Writability only says that the attempt has ended; SO_ERROR tells whether it succeeded.
        // Its code goes into errno so that the failure branch below serves immediate and delayed
        // errors alike.
        int soError = 0;
        socklen_t len = sizeof soError;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
        rc = soError == 0 ? 0 : -1;
        errno = soError;
    }
    if (rc < 0) {
        error = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, flags);
    // Writes are short commands: one that cannot leave within the timeout
    // means the peer is gone.
    timeval tv{static_cast<time_t>(timeoutSeconds), static_cast<suseconds_t>(std::fmod(timeoutSeconds, 1.0) * 1e6)};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

}  // namespace

TcpConnectResult connectTcpLines(const std::string& host, int port, double timeoutSeconds, std::size_t maxLine) {
    TcpConnectResult result;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
        result.error = ::gai_strerror(rc);
        return result;
    }
    for (addrinfo* a = found; a; a = a->ai_next) {
        const int fd = connectWithin(*a, timeoutSeconds, result.error);
        if (fd >= 0) {
            result.connection = std::make_unique<TcpLineConnection>(fd, maxLine);
            // Drops the message an earlier address left; when all fail, the last one's stays.
            result.error.clear();
            break;
        }
    }
    ::freeaddrinfo(found);
    return result;
}

std::vector<bool> waitForInput(const std::vector<int>& descriptors, double timeoutSeconds) {
    std::vector<pollfd> p;
    for (int fd : descriptors) p.push_back(pollfd{fd, POLLIN, 0});
    std::vector<bool> ready(descriptors.size(), false);
    // Results keep the order of descriptors; a timeout or a signal leaves them all false. Hang-ups
    // and errors count as ready so that a receive can discover them.
    if (::poll(p.data(), p.size(), pollMillis(timeoutSeconds)) > 0)
        for (std::size_t i = 0; i < p.size(); ++i) ready[i] = p[i].fd >= 0 && (p[i].revents & (POLLIN | POLLHUP | POLLERR));
    return ready;
}

}  // namespace zentrack
