/*
 * Drives the headless front end with short key scripts and checks its simulated clock, its
 * keyboard and its screen captures. Keyboard and clock work on one script and one simulated time:
 * a poll takes the next due token or lets 1 ms pass, and a sleep jumps ahead but stops where a key
 * becomes due. No real time is waited for, so the expected times are exact sums of waits, sleeps
 * and 1 ms ticks. The order and number of clock reads in a test is therefore part of its result.
 */
#include "platform/HeadlessFrontEnd.h"

#include <gtest/gtest.h>

#include "platform/ProgramEnd.h"
#include "support/HeadlessRun.h"

namespace zentrack {
namespace {

using testing::WorkDir;

// parseClockStart gives an optional; this fixed text is valid, so it is dereferenced without a
// check.
const CivilMicros Noon1990 = *parseClockStart("1990-06-15T12:00:00");

// display is declared before frontEnd because members are built in that order and the front end's
// constructor is handed the display.
struct Headless {
    explicit Headless(const std::string& script, CivilMicros start = Noon1990)
        : frontEnd(parseKeyScript(script), display, start) {}
    VirtualDisplay display{AdapterKind::Vga};
    HeadlessFrontEnd frontEnd;
    Keyboard& keys() { return frontEnd.keyboard(); }
    DosClock& clock() { return frontEnd.clock(); }
};

constexpr double Ms = 0.001;

// A read of the time returns the value after its own tick, so the first one shows 12:00:00.001.
// Ticks here: one time of day, three monotonic reads, two empty polls, one more monotonic read and
// the last time of day, eight in all. An extra read anywhere shifts the sums after it.
TEST(HeadlessFrontEnd, ClockStartsAtTheGivenTimeAndTicksOneMsPerReadAndEmptyPoll) {
    Headless h("wait:1 ENTER");
    EXPECT_NEAR(h.clock().timeOfDay(), 12 * 3600 + Ms, 1e-9);
    EXPECT_EQ(h.clock().dateText(), "06-15-1990");
    double m0 = h.clock().monotonicSeconds();
    h.clock().dateText();  // the date read does not advance the clock
    EXPECT_NEAR(h.clock().monotonicSeconds() - m0, Ms, 1e-9);
    m0 = h.clock().monotonicSeconds();
    EXPECT_EQ(h.keys().poll(), "");  // inside the wait: no key, 1 ms passes
    EXPECT_EQ(h.keys().poll(), "");
    EXPECT_NEAR(h.clock().monotonicSeconds() - m0, 3 * Ms, 1e-9);
    EXPECT_NEAR(h.clock().timeOfDay(), 12 * 3600 + 8 * Ms, 1e-9);  // the eighth tick
}

TEST(HeadlessFrontEnd, SleepStopsWhereTheNextKeyBecomesDue) {
    struct Case {
        const char* script;
        double sleep;     // asked for, from the start
        double reached;   // where the sleep returned
        const char* key;  // what the following poll finds
    };
    // A key of "" means that the poll must return empty, nullptr that it must throw because the
    // script is used up.
    const Case cases[] = {
        {"ENTER", 10.0, 0.0, "\r"},            // a key is due at once
        {"shot:x.png ENTER", 10.0, 0.0, "\r"}, // a capture: at the next poll, with the key after it
        {"wait:2.5 ENTER", 10.0, 2.5, "\r"},   // the wait's end
        {"wait:2.5 ENTER", 1.0, 1.0, ""},      // the sleep ends inside the wait
        {"wait:0 ENTER", 10.0, 0.0, "\r"},
        {"", 10.0, 10.0, nullptr},             // used-up script: the full sleep
    };
    for (const auto& c : cases) {
        WorkDir dir;
        std::string script = c.script;
        // The table's capture path is replaced by one in the temporary folder, where the poll
        // below writes the picture.
        if (script.rfind("shot:", 0) == 0) script = "shot:" + (dir / "x.png").string() + " ENTER";
        Headless h(script);
        double t0 = h.clock().monotonicSeconds();
        h.clock().sleepUntil(t0 + c.sleep);
        // The extra Ms is the tick of this read itself.
        EXPECT_NEAR(h.clock().monotonicSeconds() - t0, c.reached + Ms, 1e-9) << c.script << " sleep " << c.sleep;
        if (c.key) {
            EXPECT_EQ(h.keys().poll(), c.key) << c.script;
        } else {
            EXPECT_THROW(h.keys().poll(), ScriptExhausted);
        }
    }
}

// The wait counts from the first poll, at t0. Each round costs 1 ms for the empty poll and 1 ms
// for the read, so the sleeps reach 1.002 and 2.004 s; the third asks for 3.006 s and is cut at
// 3.0. The poll that returns x adds no tick, so only the last read's 1 ms is on top.
TEST(HeadlessFrontEnd, WaitRunsThroughSleepsAndPollsToItsEnd) {
    Headless h("wait:3 \"x\"");
    int emptyPolls = 0;
    std::string key;
    double t0 = h.clock().monotonicSeconds();
    while ((key = h.keys().poll()).empty()) {
        ++emptyPolls;
        h.clock().sleepUntil(h.clock().monotonicSeconds() + 1.0);
    }
    EXPECT_EQ(key, "x");
    EXPECT_EQ(emptyPolls, 3);  // 1 s sleeps at 0, ~1, ~2; the third one stops at 3 s
    EXPECT_NEAR(h.clock().monotonicSeconds() - t0, 3.0 + Ms, 1e-9);
}

TEST(HeadlessFrontEnd, CapturesShowTheScreenAtTheirPollAndTheNextTokenIsTakenThere) {
    WorkDir dir;
    std::string first = (dir / "first.txt").string(), second = (dir / "second.txt").string(),
                shot = (dir / "shot.png").string();
    Headless h("text:" + first + " shot:" + shot + " \"A\" text:" + second);
    h.display.print("BEFORE");
    std::string before = h.display.textDump();
    // This one poll carries out both captures and then returns A; the second text capture stays in
    // the script until the next poll.
    EXPECT_EQ(h.keys().poll(), "A");
    EXPECT_EQ(testing::readTextFile(first), before);
    EXPECT_EQ(testing::readTextFile(shot).substr(0, 8), "\x89PNG\r\n\x1a\n");
    h.display.print(" AFTER");
    std::string after = h.display.textDump();
    EXPECT_THROW(h.keys().poll(), ScriptExhausted);  // the last capture, then the end
    EXPECT_EQ(testing::readTextFile(second), after);
    // Guards the two comparisons: if both dumps were equal, a capture taken at the wrong poll
    // would pass unseen.
    EXPECT_NE(before, after);
}

TEST(HeadlessFrontEnd, UsedUpScriptEndsEveryLaterPoll) {
    Headless h("ESC");
    EXPECT_EQ(h.keys().poll(), "\x1b");
    EXPECT_THROW(h.keys().poll(), ScriptExhausted);
    EXPECT_THROW(h.keys().poll(), ScriptExhausted);
}

TEST(HeadlessFrontEnd, CaptureToAnUnwritablePathIsAFileError) {
    Headless h("text:/nonexistent-folder/x.txt ENTER");
    EXPECT_THROW(h.keys().poll(), FileError);
}

// The settings themselves do not tick, hence the single Ms at the first check. The sleep starts
// from the third read after the setting, 23:59:59.003, and 1.5 s later the time is 00:00:00.503 of
// the next day; the last read makes it 0.504.
TEST(HeadlessFrontEnd, SettingTheClockNeverMovesTheMonotonicClock) {
    Headless h("");
    double m0 = h.clock().monotonicSeconds();
    ASSERT_TRUE(h.clock().setDate("12/31/1999"));
    ASSERT_TRUE(h.clock().setTime("23:59:59"));
    EXPECT_NEAR(h.clock().monotonicSeconds() - m0, Ms, 1e-9);
    EXPECT_EQ(h.clock().dateText(), "12-31-1999");
    EXPECT_NEAR(h.clock().timeOfDay(), 86399 + 2 * Ms, 1e-9);  // two reads since the setting
    h.clock().sleepUntil(h.clock().monotonicSeconds() + 1.5);
    EXPECT_EQ(h.clock().dateText(), "01-01-2000");
    EXPECT_NEAR(h.clock().timeOfDay(), 0.5 + 4 * Ms, 1e-9);
}

TEST(HeadlessFrontEnd, SetDateAndSetTimeAcceptOnlyRealValuesInTheDosRange) {
    // The date shown afterwards; a refused date leaves 06-15-1990.
    const std::pair<const char*, const char*> dates[] = {
        {"01/01/1980", "01-01-1980"}, {"12/31/2099", "12-31-2099"}, {"02/29/1992", "02-29-1992"},
        {"6/5/1995", "06-05-1995"},   {"12/31/1979", "06-15-1990"}, {"01/01/2100", "06-15-1990"},
        {"02/29/1991", "06-15-1990"}, {"13/01/1990", "06-15-1990"}, {"04/31/1990", "06-15-1990"},
        {"06-15-1990", "06-15-1990"}, {"06/15/90", "06-15-1990"},   {"", "06-15-1990"},
    };
    for (const auto& [text, shown] : dates) {
        // A new clock for each row, so that an accepted date cannot stand in for the next row's
        // result.
        Headless h("");
        // Whether the date is to be accepted is derived from the date shown, which works only
        // while no accepted row uses the start date itself.
        EXPECT_EQ(h.clock().setDate(text), std::string(shown) != "06-15-1990") << text;
        EXPECT_EQ(h.clock().dateText(), shown) << text;
    }
    const std::pair<const char*, bool> times[] = {
        {"00:00:00", true}, {"23:59:59", true}, {"7:05:09", true}, {"24:00:00", false},
        {"12:60:00", false}, {"12:00:60", false}, {"12:00", false}, {"12:00:00x", false},
    };
    for (const auto& [text, ok] : times) {
        Headless h("");
        EXPECT_EQ(h.clock().setTime(text), ok) << text;
        if (!ok) {
            // A refused time leaves the clock at its noon start, plus the tick of this read.
            EXPECT_NEAR(h.clock().timeOfDay(), 12 * 3600 + Ms, 1e-9) << text;
        }
    }
    Headless h("");
    ASSERT_TRUE(h.clock().setTime("7:05:09"));
    EXPECT_NEAR(h.clock().timeOfDay(), 7 * 3600 + 5 * 60 + 9 + Ms, 1e-9);
    EXPECT_EQ(h.clock().dateText(), "06-15-1990");  // the time setting keeps the date
}

TEST(HeadlessFrontEnd, CommandInterpreterIsNotStarted) {
    Headless h("");
    EXPECT_TRUE(h.frontEnd.shell().run());
}

}  // namespace
}  // namespace zentrack
