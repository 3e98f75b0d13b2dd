/*
 * Builds hamlib command lines and runs them over one connection as a strict exchange of one
 * command, then its answer. enqueue() puts requests in queue_, service() moves one at a time to
 * waiting_ and gathers received lines in lines_, and parseAnswer() decides whether those lines
 * finish the waiting request. Outcomes reach the caller as appended events. open() must succeed
 * once before service() reconnects by itself; after that the caller runs service() when the
 * descriptor has data or deadline() has come. Every fault event comes from fail(), which empties
 * this shared state, so a new connection starts with nothing queued.
 */
#include "report/HamlibDevice.h"

#include <algorithm>
#include <cstdlib>

#include "report/BatchCommand.h"
#include "timekeeping/NumberFormat.h"

namespace zentrack {

namespace {

// Strips the leading spaces of the formatted number, so that exactly one space separates the
// fields of a command.
std::string trimmedNumber(const std::string& picture, double v) {
    std::string t = formatPicture(picture, v);
    while (!t.empty() && t.front() == ' ') t.erase(t.begin());
    return t;
}

// Tabs and carriage returns are refused too, since only 0x20 to 0x7e pass.
bool printableLine(const std::string& line) {
    for (unsigned char c : line)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

// "RPRT n" with a whole n.
bool reportLine(const std::string& line, int& code) {
    // At most 12 characters leaves 7 after the prefix, so the number always fits an int. "RPRT
    // -11" gives -11.
    if (line.rfind("RPRT ", 0) != 0 || line.size() > 12) return false;
    const std::string n = line.substr(5);
    // Without this check a bare "RPRT " would pass as code 0, a success, because strtol stops at
    // the end of an empty string.
    if (n.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(n.c_str(), &end, 10);
    if (end != n.c_str() + n.size()) return false;
    code = static_cast<int>(v);
    return true;
}

}  // namespace

const char* deviceName(DeviceKind kind) { return kind == DeviceKind::Rotator ? "rotator" : "radio"; }

// The table is indexed by the code's magnitude, so its order matters: -5 and 5 both give
// "Communication timed out". From 21 on the number itself is shown.
std::string hamlibErrorText(int code) {
    static const char* const texts[] = {"Command completed successfully",
                                        "Invalid parameter",
                                        "Invalid configuration",
                                        "Memory shortage",
                                        "Function not implemented",
                                        "Communication timed out",
                                        "IO error",
                                        "Internal Hamlib error",
                                        "Protocol error",
                                        "Command rejected by the rig",
                                        "Command performed, but arg truncated",
                                        "Function not available",
                                        "VFO not targetable",
                                        "Error talking on the bus",
                                        "Collision on the bus",
                                        "NULL RIG handle or invalid pointer parameter",
                                        "Invalid VFO",
                                        "Argument out of domain of func",
                                        "Function deprecated",
                                        "Security error",
                                        "Rig not powered on"};
    const int n = code < 0 ? -code : code;
    if (n < static_cast<int>(sizeof texts / sizeof texts[0])) return texts[n];
    return "unknown error " + std::to_string(n);
}

std::string positionCommand(double azimuthDeg, double elevationDeg) {
    return "P " + trimmedNumber("####.##", azimuthDeg) + " " + trimmedNumber("####.##", elevationDeg);
}

// A double holds whole numbers exactly up to 2^53, so hertz values below that lose nothing in the
// conversion.
std::string frequencyCommand(char letter, std::int64_t hz) {
    return std::string(1, letter) + " " + trimmedNumber("#############", static_cast<double>(hz));
}

// Starts afresh from the first line on each call, so service() can call it again as lines arrive.
// On Complete, answer.lines holds just the lines that belong to this answer, and service() removes
// that many. For TwoValues, "123.40" alone is Incomplete; with "45.60" after it the values are
// 123.4 and 45.6.
AnswerState parseAnswer(AnswerShape shape, const std::vector<std::string>& lines, HamlibAnswer& answer,
                        std::string& fault) {
    answer = HamlibAnswer{};
    answer.lines = lines;
    const std::size_t wanted = shape == AnswerShape::TwoValues ? 2 : 1;
    for (std::size_t i = 0; i < lines.size() && i < wanted; ++i) {
        const std::string& line = lines[i];
        if (!printableLine(line)) {
            fault = "an answer with control characters or bytes outside ASCII";
            return AnswerState::Faulty;
        }
        int code = 0;
        if (reportLine(line, code)) {
            // A question that failed answers with the report alone.
            if (i > 0) {
                fault = "an answer that is not of the protocol";
                return AnswerState::Faulty;
            }
            answer.report = code;
            answer.lines.resize(1);
            return AnswerState::Complete;
        }
        double v = 0;
        // A set command accepts nothing but a report, so even a valid number is a fault here.
        if (shape == AnswerShape::Report || !parseNumber(line, v)) {
            fault = "an answer that is not of the protocol";
            return AnswerState::Faulty;
        }
        answer.values.push_back(v);
    }
    if (answer.values.size() < wanted) return AnswerState::Incomplete;
    answer.lines.resize(wanted);
    return AnswerState::Complete;
}

HamlibDevice::HamlibDevice(DeviceKind kind, std::string address, LineConnector connector)
    : kind_(kind), address_(std::move(address)), connector_(std::move(connector)) {}

// A failure here leaves everOpen_ false, so service() does not retry on its own.
bool HamlibDevice::open(std::string& error) {
    TcpConnectResult r = connector_();
    if (!r.connection) {
        error = r.error;
        return false;
    }
    connection_ = std::move(r.connection);
    everOpen_ = true;
    return true;
}

void HamlibDevice::close() {
    connection_.reset();
    queue_.clear();
    waiting_.reset();
    lines_.clear();
}

// The kind is the text before the first space.
void HamlibDevice::enqueue(const DeviceRequest& request, double monotonic) {
    if (!connection_) return;
    const std::string kind = request.text.substr(0, request.text.find(' '));
    auto sameKind = [&](const DeviceRequest& r) { return r.text.substr(0, r.text.find(' ')) == kind; };
    // Behind: the oldest request has waited too long. Then each kind keeps
    // one request, the newest, in the place of the first.
    const bool behind = !queue_.empty() && monotonic - queue_.front().queuedAt >= StaleSeconds;
    // "S" requests are never merged with one another, whatever their instant or age.
    if (kind != "S")
        for (auto it = queue_.begin(); it != queue_.end(); ++it) {
            if (!sameKind(*it) || (it->programTime != request.programTime && !behind)) continue;
            if (request.shape == AnswerShape::Report) {
                // The replacement inherits the old waiting time. With a fresh one the front of the
                // queue would look young again, and the queue would no longer count as behind.
                const double since = it->queuedAt;
                *it = request;
                it->queuedAt = since;
            }
            queue_.erase(std::remove_if(std::next(it), queue_.end(), sameKind), queue_.end());
            return;
        }
    // When full, the oldest question goes first; a set command is dropped only if no question is
    // queued.
    if (queue_.size() >= MaxQueue) {
        for (auto it = queue_.begin(); it != queue_.end(); ++it)
            if (it->shape != AnswerShape::Report) {
                queue_.erase(it);
                break;
            }
        if (queue_.size() >= MaxQueue) queue_.pop_front();
    }
    queue_.push_back(request);
    queue_.back().queuedAt = monotonic;
}

void HamlibDevice::fail(const std::string& why, double monotonic, std::vector<DeviceEvent>& events) {
    DeviceEvent e;
    e.kind = DeviceEvent::Kind::Fault;
    e.text = why;
    // Must be copied before close(), which clears waiting_.
    if (waiting_) e.request = *waiting_;
    events.push_back(e);
    close();
    reconnectAt_ = monotonic + ReconnectSeconds;
}

// Sends at most one command per call. Received lines are handled before the closed state and the
// time limit are checked, so an answer already read still counts even if it came late or with the
// end of the connection.
void HamlibDevice::service(double monotonic, std::vector<DeviceEvent>& events) {
    if (!connection_) {
        if (!everOpen_ || monotonic < reconnectAt_) return;
        TcpConnectResult r = connector_();
        if (!r.connection) {
            reconnectAt_ = monotonic + ReconnectSeconds;
            return;
        }
        connection_ = std::move(r.connection);
        // The queue is empty at this point, because close() cleared it and enqueue() drops
        // requests while disconnected. The caller must queue again whatever the device should be
        // told.
        DeviceEvent e;
        e.kind = DeviceEvent::Kind::Connected;
        events.push_back(e);
    }
    for (;;) {
        const LineConnection::Status status = connection_->receive(lines_);
        if (status == LineConnection::Status::LineTooLong) {
            fail("an answer longer than " + std::to_string(MaxLineBytes) + " bytes, refused", monotonic, events);
            return;
        }
        if (waiting_ && !lines_.empty()) {
            HamlibAnswer answer;
            std::string fault;
            const AnswerState state = parseAnswer(waiting_->shape, lines_, answer, fault);
            if (state == AnswerState::Faulty) {
                fail(fault + " to '" + waiting_->text + "'", monotonic, events);
                return;
            }
            if (state == AnswerState::Complete) {
                const std::size_t used = answer.lines.size();
                // Surplus lines stay in lines_ and are reported as an answer to no command on the
                // next call, before anything else is sent.
                lines_.erase(lines_.begin(), lines_.begin() + static_cast<long>(used));
                DeviceEvent e;
                e.kind = DeviceEvent::Kind::Answered;
                e.request = *waiting_;
                e.answer = answer;
                events.push_back(e);
                waiting_.reset();
                // The caller sees the answer before the next command
                // leaves: it may replace that one (deadline() is now).
                return;
            }
        } else if (!waiting_ && !lines_.empty()) {
            fail("an answer to no command", monotonic, events);
            return;
        }
        if (status == LineConnection::Status::Closed) {
            fail("the connection was closed", monotonic, events);
            return;
        }
        if (waiting_ && monotonic - waitingSince_ > AnswerTimeoutSeconds) {
            fail("no answer to '" + waiting_->text + "' within " + std::to_string(static_cast<int>(AnswerTimeoutSeconds)) +
                     " s",
                 monotonic, events);
            return;
        }
        if (waiting_ || queue_.empty()) return;
        DeviceRequest next = queue_.front();
        queue_.pop_front();
        if (!connection_->send(next.text)) {
            // Set although the send failed, so that the fault event names the request that was
            // lost.
            waiting_ = next;
            fail("the connection was lost", monotonic, events);
            return;
        }
        waiting_ = next;
        waitingSince_ = monotonic;
        DeviceEvent e;
        e.kind = DeviceEvent::Kind::Sent;
        e.request = next;
        events.push_back(e);
    }
}

// Without a value there is no time limit: either open() never succeeded, or the connection is idle
// with nothing queued.
std::optional<double> HamlibDevice::deadline() const {
    if (!connection_) return everOpen_ ? std::optional<double>(reconnectAt_) : std::nullopt;
    if (waiting_) return waitingSince_ + AnswerTimeoutSeconds;
    if (!queue_.empty()) return 0.0;  // the next command is due at once
    return std::nullopt;
}

}  // namespace zentrack
