// Lines over TCP on 127.0.0.1 (a listener of the test's own), the wait for
// input, the stop signals and the append-only log.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/AppendLog.h"
#include "platform/StopSignals.h"
#include "platform/TcpLine.h"

namespace zentrack {
namespace {

// Binds with sin_port left at 0, so the kernel picks a free loopback port and no fixed number can
// clash; the socket lives as long as the object.
struct Listener {
    int fd = -1;
    int port = 0;
    Listener() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 2);
        // The chosen port is known only after bind, so it is read back from the socket, in network
        // byte order.
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd); }
};

// TCP may deliver one write in pieces, so this receives repeatedly, until two lines are in, the
// status leaves Open or 50 rounds pass. The caller gets the status of the last receive.
std::vector<std::string> receiveAll(LineConnection& c, LineConnection::Status& status) {
    std::vector<std::string> lines;
    for (int k = 0; k < 50; ++k) {
        waitForInput({c.descriptor()}, 0.1);
        status = c.receive(lines);
        if (status != LineConnection::Status::Open || lines.size() >= 2) break;
    }
    return lines;
}

TEST(TcpLine, LinesBothWaysAndTheLineBound) {
    Listener l;
    TcpConnectResult r = connectTcpLines("127.0.0.1", l.port, 2, 16);
    ASSERT_TRUE(r.connection) << r.error;
    // The kernel completes the connection in the listen queue, which is why one thread can connect
    // first and accept afterwards.
    const int peer = ::accept(l.fd, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(r.connection->send("p"));
    char buf[8] = {};
    // One character was sent but two bytes arrive: send adds the line feed itself.
    ASSERT_EQ(::read(peer, buf, sizeof buf), 2);
    EXPECT_EQ(std::string(buf, 2), "p\n");
    // One line ends in CR LF, the other in LF alone; both must come out without their ending.
    const std::string answer = "12.50\r\n-3.00\n";
    ASSERT_EQ(::write(peer, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
    LineConnection::Status status;
    EXPECT_EQ(receiveAll(*r.connection, status), (std::vector<std::string>{"12.50", "-3.00"}));
    EXPECT_EQ(status, LineConnection::Status::Open);
    // With no line end, these 64 characters can never complete a line and overrun the bound of 16
    // given at connecting.
    const std::string endless(64, 'x');
    ASSERT_EQ(::write(peer, endless.data(), endless.size()), 64);
    receiveAll(*r.connection, status);
    EXPECT_EQ(status, LineConnection::Status::LineTooLong);
    ::close(peer);
}

TEST(TcpLine, ClosedAndRefused) {
    int port = 0;
    {
        Listener l;
        // Kept past this block, whose end closes the listener, so that the later connect meets a
        // port without one.
        port = l.port;
        TcpConnectResult r = connectTcpLines("127.0.0.1", l.port, 2, 256);
        ASSERT_TRUE(r.connection);
        ::close(::accept(l.fd, nullptr, nullptr));
        LineConnection::Status status;
        receiveAll(*r.connection, status);
        EXPECT_EQ(status, LineConnection::Status::Closed);
    }
    // Nobody listens there any more.
    const TcpConnectResult refused = connectTcpLines("127.0.0.1", port, 2, 256);
    EXPECT_FALSE(refused.connection);
    EXPECT_EQ(refused.error, "Connection refused");
}

TEST(StopSignals, ASignalWakesTheWait) {
    // Must exist before the raise: by default SIGTERM would end the test process.
    StopSignals signals;
    EXPECT_EQ(signals.raised(), 0);
    ::raise(SIGTERM);
    // The signal precedes the wait, so it has to leave the descriptor readable.
    const std::vector<bool> ready = waitForInput({signals.descriptor()}, 5);
    EXPECT_TRUE(ready[0]);
    EXPECT_EQ(signals.raised(), SIGTERM);
}

TEST(AppendLog, AppendsToRegularFilesOnly) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zentrack-log-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "a.log").string();
    {
        AppendLog log;
        std::string error;
        ASSERT_TRUE(log.open(file, error)) << error;
        EXPECT_TRUE(log.append("{\"a\":1}"));
    }
    {
        // Opening the same file again must keep the first line.
        AppendLog log;
        std::string error;
        ASSERT_TRUE(log.open(file, error));
        EXPECT_TRUE(log.append("{\"a\":2}"));
    }
    std::ifstream in(file);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "{\"a\":1}\n{\"a\":2}\n");
    std::filesystem::create_symlink(file, dir / "link.log");
    // A blocking open of a pipe for writing would hang here, as nobody reads it.
    ASSERT_EQ(::mkfifo((dir / "pipe.log").c_str(), 0600), 0);
    for (const char* name : {"link.log", "pipe.log", "."}) {
        AppendLog log;
        std::string error;
        EXPECT_FALSE(log.open((dir / name).string(), error)) << name;
        EXPECT_FALSE(error.empty());
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zentrack
