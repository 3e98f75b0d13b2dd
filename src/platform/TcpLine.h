// Lines of text over TCP: the connection to one named host and port (the
// only one contacted), bounded lines in, whole lines out, and the wait for
// input on several connections with poll().
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zentrack {

class LineConnection {
public:
    virtual ~LineConnection() = default;
    // Sends the text and a newline; false when the connection is gone.
    virtual bool send(const std::string& text) = 0;
    // Takes what has arrived, without waiting: complete lines (without
    // their line end, a carriage return before it dropped) go to lines.
    enum class Status { Open, Closed, LineTooLong };
    virtual Status receive(std::vector<std::string>& lines) = 0;
    // The descriptor to wait on.
    virtual int descriptor() const = 0;
};

struct TcpConnectResult {
    std::unique_ptr<LineConnection> connection;  // empty on failure
    std::string error;                           // why, in words
};

// Connects to host:port within timeoutSeconds. Lines longer than maxLine
// bytes end the reading with LineTooLong.
TcpConnectResult connectTcpLines(const std::string& host, int port, double timeoutSeconds, std::size_t maxLine);

// Waits until one of the descriptors has input (or its peer closed), or
// timeoutSeconds passed, or a signal came; a descriptor below 0 is left
// out. Returns which ones are ready. No spinning: the process sleeps in
// poll() meanwhile.
std::vector<bool> waitForInput(const std::vector<int>& descriptors, double timeoutSeconds);

}  // namespace zentrack
