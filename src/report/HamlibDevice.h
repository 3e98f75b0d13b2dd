// A rotator or radio behind one of hamlib's network daemons (rotctld,
// rigctld), in their plain-text protocol: one command per line, a set
// command answered by "RPRT n", a question by its value lines or by
// "RPRT n" when it failed. Requests wait in a queue and go one at a time;
// every answer is checked against what the command expects, within a time
// limit and a line bound. A fault (a lost connection, no answer in time,
// an answer too long or outside the protocol) closes the connection, drops
// the commands still waiting (they would be stale) and tries again every
// few seconds.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/TcpLine.h"

namespace zentrack {

enum class DeviceKind { Rotator, Radio };
const char* deviceName(DeviceKind kind);  // "rotator", "radio"

// hamlib's words for an error code of "RPRT -n" (n or -n).
std::string hamlibErrorText(int code);

// Commands, with their numbers as the daemons read them.
std::string positionCommand(double azimuthDeg, double elevationDeg);  // "P 123.40 45.60"
std::string frequencyCommand(char letter, std::int64_t hz);           // "F 437000000"

// What the answer to a command looks like.
enum class AnswerShape { Report, TwoValues, OneValue };

struct HamlibAnswer {
    int report = 0;              // the n of "RPRT n"; 0 with values
    std::vector<double> values;  // of a question answered
    std::vector<std::string> lines;
};

enum class AnswerState { Incomplete, Complete, Faulty };

// Reads the lines that came so far for a command of that shape. Faulty
// with the reason when a line is not of the protocol.
AnswerState parseAnswer(AnswerShape shape, const std::vector<std::string>& lines, HamlibAnswer& answer,
                        std::string& fault);

struct DeviceRequest {
    std::string text;
    AnswerShape shape = AnswerShape::Report;
    double programTime = 0;   // the instant the command was computed for
    std::int64_t context = 0;  // the caller's note (the frequency last sent)
    double queuedAt = 0;       // real-clock seconds it joined the queue
};

struct DeviceEvent {
    enum class Kind { Sent, Answered, Fault, Connected } kind = Kind::Sent;
    DeviceRequest request;
    HamlibAnswer answer;
    std::string text;  // the fault in words
};

// Opens a connection (the network lives in platform/TcpLine).
using LineConnector = std::function<TcpConnectResult()>;

class HamlibDevice {
public:
    static constexpr double AnswerTimeoutSeconds = 3.0;
    static constexpr double ReconnectSeconds = 3.0;
    static constexpr std::size_t MaxLineBytes = 256;
    static constexpr std::size_t MaxQueue = 4096;

    HamlibDevice(DeviceKind kind, std::string address, LineConnector connector);

    DeviceKind kind() const { return kind_; }
    const std::string& address() const { return address_; }
    bool connected() const { return connection_ != nullptr; }

    // The first connection: false with the reason.
    bool open(std::string& error);
    void close();

    // Adds a request at monotonic (real-clock seconds; dropped while
    // disconnected). A command of the same kind (its letter) computed for
    // the same instant is replaced in its place; such a question makes a
    // new one needless. When the oldest request has waited StaleSeconds
    // (a daemon slower than a fast simulated clock) every kind keeps only
    // its newest request: the others would be stale. A daemon that keeps
    // up gets every command.
    static constexpr double StaleSeconds = 0.5;
    void enqueue(const DeviceRequest& request, double monotonic = 0);
    // Drops the requests not sent yet (the one sent still gets its answer).
    void dropQueued() { queue_.clear(); }
    bool busy() const { return waiting_.has_value() || !queue_.empty(); }

    // Reads what arrived, checks the answer's time limit, reconnects when
    // due and sends the next request; monotonic is the real clock's
    // seconds. Appends what happened. After an answer it returns before
    // sending the next request, so that the caller can still replace it.
    void service(double monotonic, std::vector<DeviceEvent>& events);
    // The descriptor to wait on, or -1.
    int descriptor() const { return connection_ ? connection_->descriptor() : -1; }
    // The real-clock time by which service() must run again, if any.
    std::optional<double> deadline() const;

private:
    void fail(const std::string& why, double monotonic, std::vector<DeviceEvent>& events);

    DeviceKind kind_;
    std::string address_;
    LineConnector connector_;
    std::unique_ptr<LineConnection> connection_;
    std::deque<DeviceRequest> queue_;
    std::optional<DeviceRequest> waiting_;
    std::vector<std::string> lines_;
    double waitingSince_ = 0;
    double reconnectAt_ = 0;
    bool everOpen_ = false;
};

}  // namespace zentrack
