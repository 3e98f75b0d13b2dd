#include "platform/QueuedKeyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ProgramEnd.h"

namespace zentrack {
namespace {

// A front end whose host events are scripted: each poll delivers the next
// batch of keys (and perhaps a quit), and records when a picture was due.
class ScriptedEvents : public QueuedKeyboard {
public:
    std::vector<std::vector<std::string>> batches;
    bool quitWithBatch = false;
    std::vector<std::string> log;

    void sleepCheck() { endIfQuitRequested(); }
    bool waiting() const { return keyWaiting(); }

private:
    std::size_t next_ = 0;
    void takeEvents() override {
        log.push_back("events");
        if (next_ >= batches.size()) return;
        for (const std::string& key : batches[next_]) queueKey(key);
        if (++next_ == batches.size() && quitWithBatch) requestQuit();
    }
    void presentIfDue() override { log.push_back("present"); }
};

TEST(QueuedKeyboard, GivesKeysInTypedOrderOnePerPoll) {
    ScriptedEvents keyboard;
    keyboard.batches = {{"a", keys::function(2)}, {}, {keys::Enter}};
    std::vector<std::string> polled;
    for (int i = 0; i < 5; ++i) polled.push_back(keyboard.poll());
    EXPECT_EQ(polled, (std::vector<std::string>{"a", keys::function(2), keys::Enter, "", ""}));
    // Every poll reads the events first and then shows a due picture.
    ASSERT_EQ(keyboard.log.size(), 10u);
    for (std::size_t i = 0; i < keyboard.log.size(); ++i)
        EXPECT_EQ(keyboard.log[i], i % 2 == 0 ? "events" : "present") << i;
}

TEST(QueuedKeyboard, DropsKeysBeyondAFullBuffer) {
    ScriptedEvents keyboard;
    std::vector<std::string> typed;
    for (std::size_t i = 0; i < QueuedKeyboard::MaxQueuedKeys + 10; ++i) typed.push_back(std::to_string(i));
    keyboard.batches = {typed};
    std::vector<std::string> polled;
    for (std::string key = keyboard.poll(); !key.empty(); key = keyboard.poll()) polled.push_back(key);
    ASSERT_EQ(polled.size(), QueuedKeyboard::MaxQueuedKeys);
    EXPECT_EQ(polled.front(), "0");
    EXPECT_EQ(polled.back(), std::to_string(QueuedKeyboard::MaxQueuedKeys - 1));
}

TEST(QueuedKeyboard, AQuitEndsEveryLaterPollAndWaitWithoutAKey) {
    ScriptedEvents keyboard;
    keyboard.batches = {{"x"}};
    keyboard.quitWithBatch = true;
    EXPECT_THROW(keyboard.poll(), QuitRequested);
    EXPECT_TRUE(keyboard.waiting());  // the key stays queued, but is not given out
    EXPECT_THROW(keyboard.poll(), QuitRequested);
    EXPECT_THROW(keyboard.sleepCheck(), QuitRequested);
    EXPECT_EQ(keyboard.log, (std::vector<std::string>{"events", "events"}));  // no picture after the quit
}

}  // namespace
}  // namespace zentrack
