// The hamlib protocol client: answers read by their shape, faults refused
// (with the connection closed and tried again later), and the commands as
// the daemons read them. The connection is an in-memory one.
#include <gtest/gtest.h>

#include <deque>

#include "report/HamlibDevice.h"

namespace zentrack {
namespace {

// Runs the hamlib client from single answers up to a whole device, with no socket and no real
// clock. The first two tests call the parser and the command builders directly. The others queue
// commands in a HamlibDevice and drive it by calling service with made-up times, collecting its
// events. A Script stands in for the daemon: it records what was sent, supplies the next answers
// and decides whether a connect succeeds. It belongs to the test, so its records outlast a
// connection that the device drops.
TEST(HamlibProtocol, AnswersByShape) {
    struct Case {
        AnswerShape shape;
        std::vector<std::string> lines;
        AnswerState state;
        int report;
        std::size_t values;
    };
    // An RPRT line in place of the first value completes a value answer, as with "RPRT -8", which
    // gives report -8 and no values. After a value has come, the same kind of line is a fault.
    const Case cases[] = {
        {AnswerShape::Report, {"RPRT 0"}, AnswerState::Complete, 0, 0},
        {AnswerShape::Report, {"RPRT -1"}, AnswerState::Complete, -1, 0},
        {AnswerShape::Report, {}, AnswerState::Incomplete, 0, 0},
        {AnswerShape::Report, {"12.5"}, AnswerState::Faulty, 0, 0},
        {AnswerShape::TwoValues, {"12.50"}, AnswerState::Incomplete, 0, 1},
        {AnswerShape::TwoValues, {"12.50", "-0.30"}, AnswerState::Complete, 0, 2},
        {AnswerShape::TwoValues, {"RPRT -8"}, AnswerState::Complete, -8, 0},
        {AnswerShape::TwoValues, {"12.50", "RPRT 0"}, AnswerState::Faulty, 0, 0},
        {AnswerShape::OneValue, {"437000000"}, AnswerState::Complete, 0, 1},
        {AnswerShape::OneValue, {"Dummy rotator"}, AnswerState::Faulty, 0, 0},
        {AnswerShape::OneValue, {"43\x1b[2J"}, AnswerState::Faulty, 0, 0},
        {AnswerShape::OneValue, {"RPRT x"}, AnswerState::Faulty, 0, 0},
    };
    for (const Case& c : cases) {
        HamlibAnswer a;
        std::string fault;
        const AnswerState s = parseAnswer(c.shape, c.lines, a, fault);
        EXPECT_EQ(s, c.state) << (c.lines.empty() ? "" : c.lines[0]);
        // Report and value count are compared for complete answers only, so the count of 1 in the
        // half-received "12.50" row is not checked.
        if (s == AnswerState::Complete) {
            EXPECT_EQ(a.report, c.report);
            EXPECT_EQ(a.values.size(), c.values);
        }
        if (s == AnswerState::Faulty) {
            EXPECT_FALSE(fault.empty());
        }
    }
}

// Angles are written with two decimals, so -170.004 becomes -170.00, and frequencies as whole
// numbers. 10000000000 does not fit 32 bits, so the frequency needs a wider type all the way
// through.
TEST(HamlibProtocol, CommandsAndErrorWords) {
    EXPECT_EQ(positionCommand(123.4, 45.6), "P 123.40 45.60");
    EXPECT_EQ(positionCommand(-170.004, 0), "P -170.00 0.00");
    EXPECT_EQ(frequencyCommand('F', 437010204), "F 437010204");
    EXPECT_EQ(frequencyCommand('I', 10000000000LL), "I 10000000000");
    EXPECT_EQ(hamlibErrorText(-1), "Invalid parameter");
    EXPECT_EQ(hamlibErrorText(-9), "Command rejected by the rig");
    EXPECT_EQ(hamlibErrorText(-99), "unknown error 99");
}

// A connection that hands out the lines a test gives it.
struct Script {
    std::vector<std::string> sent;
    // Each element is what one receive call delivers, so an answer can be split over several
    // calls.
    std::deque<std::vector<std::string>> arriving;
    LineConnection::Status status = LineConnection::Status::Open;
    int connects = 0;
    bool refuse = false;
};

class ScriptedConnection : public LineConnection {
public:
    explicit ScriptedConnection(Script& s) : s_(s) {}
    bool send(const std::string& text) override {
        s_.sent.push_back(text);
        return true;
    }
    // Hands out at most one batch per call and returns the status along with it, so lines and a
    // closed state can arrive together.
    Status receive(std::vector<std::string>& lines) override {
        if (!s_.arriving.empty()) {
            for (const std::string& l : s_.arriving.front()) lines.push_back(l);
            s_.arriving.pop_front();
        }
        return s_.status;
    }
    int descriptor() const override { return 99; }

private:
    Script& s_;
};

// The connector and its connections keep a reference to the script, so it must outlive the device;
// the tests declare it first for that. The refuse flag is read at each attempt, which lets a test
// change it between retries.
LineConnector connectorFor(Script& s) {
    return [&s] {
        TcpConnectResult r;
        ++s.connects;
        if (s.refuse) r.error = "Connection refused";
        else r.connection = std::make_unique<ScriptedConnection>(s);
        return r;
    };
}

TEST(HamlibDevice, OneCommandAtATimeWithItsAnswer) {
    Script s;
    HamlibDevice d(DeviceKind::Rotator, "127.0.0.1:4533", connectorFor(s));
    std::string error;
    ASSERT_TRUE(d.open(error));
    d.enqueue({"P 10.00 20.00", AnswerShape::Report, 100, 0});
    d.enqueue({"p", AnswerShape::TwoValues, 100, 0});
    std::vector<DeviceEvent> events;
    d.service(0, events);
    ASSERT_EQ(s.sent, std::vector<std::string>{"P 10.00 20.00"});
    s.arriving.push_back({"RPRT -1"});
    d.service(0.1, events);
    EXPECT_EQ(s.sent.size(), 1u);  // the answer first goes to the caller
    // A deadline of 0 asks for service at once, because the second command is still waiting to be
    // sent.
    EXPECT_EQ(d.deadline(), 0.0);
    d.service(0.15, events);
    // The two values come in separate receives: after "9.50" alone the answer is incomplete, and
    // the device must keep that line until "19.00" arrives.
    s.arriving.push_back({"9.50"});
    d.service(0.2, events);
    s.arriving.push_back({"19.00"});
    d.service(0.3, events);
    ASSERT_EQ(events.size(), 4u);  // sent, answered, sent, answered
    EXPECT_EQ(events[1].answer.report, -1);
    EXPECT_EQ(events[3].answer.values, (std::vector<double>{9.5, 19.0}));
    EXPECT_FALSE(d.busy());
}

TEST(HamlibDevice, FaultsCloseDropTheQueueAndReconnectLater) {
    struct Case {
        const char* name;
        std::vector<std::string> answer;
        LineConnection::Status status;
        double at;  // when the device is served again
        const char* fault;
    };
    const Case cases[] = {
        {"silent", {}, LineConnection::Status::Open, 3.5, "no answer to 'P 1.00 2.00' within 3 s"},
        {"endless line", {}, LineConnection::Status::LineTooLong, 0.1, "an answer longer than 256 bytes, refused"},
        {"closed", {}, LineConnection::Status::Closed, 0.1, "the connection was closed"},
        {"garbage", {"hello"}, LineConnection::Status::Open, 0.1, "an answer that is not of the protocol to 'P 1.00 2.00'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script s;
        HamlibDevice d(DeviceKind::Rotator, "127.0.0.1:4533", connectorFor(s));
        std::string error;
        ASSERT_TRUE(d.open(error));
        d.enqueue({"P 1.00 2.00", AnswerShape::Report, 0, 0});
        d.enqueue({"p", AnswerShape::TwoValues, 0, 0});
        std::vector<DeviceEvent> events;
        d.service(0, events);
        // The silent case queues nothing, so only the time passing from 0 to 3.5 s, beyond the 3 s
        // limit, brings its fault.
        if (!c.answer.empty()) s.arriving.push_back(c.answer);
        s.status = c.status;
        d.service(c.at, events);
        // The two events are the sending of the first command and the fault.
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[1].kind, DeviceEvent::Kind::Fault);
        EXPECT_EQ(events[1].text, c.fault);
        EXPECT_FALSE(d.connected());
        EXPECT_FALSE(d.busy());  // the stale second command is gone
        ASSERT_TRUE(d.deadline());
        EXPECT_EQ(*d.deadline(), c.at + HamlibDevice::ReconnectSeconds);
        // The new connection reads the same script, so the status must be open again or the
        // reconnected device would meet the old fault.
        s.status = LineConnection::Status::Open;
        s.refuse = true;
        // The connector still refuses here; a failed retry must not end the retrying, since the
        // next service has to connect.
        d.service(c.at + 3.5, events);
        EXPECT_FALSE(d.connected());
        s.refuse = false;
        d.service(c.at + 7, events);
        EXPECT_TRUE(d.connected());
        EXPECT_EQ(events.back().kind, DeviceEvent::Kind::Connected);
        EXPECT_EQ(s.sent.size(), 1u);  // the second command never went
    }
}

TEST(HamlibDevice, ANewerCommandReplacesAnUnsentOneOfItsKind) {
    Script s;
    HamlibDevice d(DeviceKind::Radio, "127.0.0.1:4532", connectorFor(s));
    std::string error;
    ASSERT_TRUE(d.open(error));
    std::vector<DeviceEvent> events;
    d.enqueue({"F 437000000", AnswerShape::Report, 0, 0}, 0);
    d.service(0, events);
    // Computed for instants 1 and 2, the second a second of real time
    // later: the first waited too long and is stale.
    d.enqueue({"F 437000010", AnswerShape::Report, 1, 0}, 1);
    d.enqueue({"I 145900000", AnswerShape::Report, 1, 0}, 1);
    // A replacement takes the place of the old command in the queue: F 437000030 is queued last of
    // all, yet goes out before I 145899990.
    d.enqueue({"F 437000020", AnswerShape::Report, 2, 0}, 2);
    d.enqueue({"I 145899990", AnswerShape::Report, 2, 0}, 2);
    // The waiting one stays stale: a newer one replaces it again.
    d.enqueue({"F 437000030", AnswerShape::Report, 3, 0}, 2.1);
    std::size_t answered = 0;
    for (int k = 1; k < 10; ++k) {
        // Supplies one answer for each command sent. The comma keeps the count under the same
        // condition, so no answer comes unasked.
        if (s.sent.size() > answered) s.arriving.push_back({"RPRT 0"}), ++answered;
        d.service(k, events);
    }
    // The first went at once; of the rest only the newest of each kind.
    EXPECT_EQ(s.sent, (std::vector<std::string>{"F 437000000", "F 437000030", "I 145899990"}));
}

TEST(HamlibDevice, ADaemonThatKeepsUpGetsEveryCommand) {
    Script s;
    HamlibDevice d(DeviceKind::Radio, "127.0.0.1:4532", connectorFor(s));
    std::string error;
    ASSERT_TRUE(d.open(error));
    std::vector<DeviceEvent> events;
    d.enqueue({"F 437000000", AnswerShape::Report, 1, 0}, 0);
    d.service(0, events);
    d.enqueue({"F 437000010", AnswerShape::Report, 2, 0}, 0.01);
    // The command before it has waited only 0.01 s, against a full second in the previous test, so
    // it is not stale and both are sent.
    d.enqueue({"F 437000020", AnswerShape::Report, 3, 0}, 0.02);
    std::size_t answered = 0;
    for (int k = 1; k < 10; ++k) {
        if (s.sent.size() > answered) s.arriving.push_back({"RPRT 0"}), ++answered;
        d.service(0.02 + k * 0.01, events);
    }
    EXPECT_EQ(s.sent, (std::vector<std::string>{"F 437000000", "F 437000010", "F 437000020"}));
}

TEST(HamlibDevice, RefusedAtTheStart) {
    Script s;
    s.refuse = true;
    HamlibDevice d(DeviceKind::Radio, "127.0.0.1:4532", connectorFor(s));
    std::string error;
    EXPECT_FALSE(d.open(error));
    EXPECT_EQ(error, "Connection refused");
    std::vector<DeviceEvent> events;
    // At 100 s a retry would be long due, as the fault test reconnects within 7 s of a fault, so
    // the count of 1 shows that none was planned.
    d.service(100, events);
    EXPECT_EQ(s.connects, 1);  // no retries before a first connection
}

}  // namespace
}  // namespace zentrack
