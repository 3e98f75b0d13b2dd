#include "platform/FilePrinter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/ProgramEnd.h"
#include "support/HeadlessRun.h"

namespace zentrack {
namespace {

using testing::WorkDir;

void expectNotReady(const std::function<void()>& action, const std::string& what) {
    try {
        action();
        ADD_FAILURE() << what << ": no PrinterError";
    } catch (const PrinterError& e) {
        EXPECT_EQ(e.code(), errorcode::PrinterNotReady) << what;
    }
}

TEST(FilePrinter, AppendsToTheFileAndKeepsNothingOpenBetweenSends) {
    WorkDir dir;
    dir.write("ZENTRACK.PRN", "earlier run\r\n");
    FilePrinter printer((dir / "ZENTRACK.PRN").string());
    printer.send("line 1\r\n");
    printer.send("\f");
    EXPECT_EQ(dir.read("ZENTRACK.PRN"), "earlier run\r\nline 1\r\n\f");
    // Moved away between two reports: the next report starts a new file.
    std::filesystem::rename(dir / "ZENTRACK.PRN", dir / "OLD.PRN");
    printer.send("line 2\r\n");
    printer.close();
    EXPECT_EQ(dir.read("ZENTRACK.PRN"), "line 2\r\n");
    EXPECT_EQ(dir.read("OLD.PRN"), "earlier run\r\nline 1\r\n\f");
}

TEST(FilePrinter, PipeRunsTheCommandOncePerSessionUntilClose) {
    WorkDir dir;
    std::string out = (dir / "printed.txt").string();
    FilePrinter printer("|cat >> '" + out + "'; echo end >> '" + out + "'");
    printer.send("node 1\r\n");
    printer.send("node 2\r\n");
    printer.close();
    EXPECT_EQ(dir.read("printed.txt"), "node 1\r\nnode 2\r\nend\n");
    printer.send("node 3\r\n");  // logging on again: a new run of the command
    printer.close();
    EXPECT_EQ(dir.read("printed.txt"), "node 1\r\nnode 2\r\nend\nnode 3\r\nend\n");
}

TEST(FilePrinter, FailuresAreReportedAsPrinterNotReady) {
    WorkDir dir;
    FilePrinter noFolder((dir / "missing" / "ZENTRACK.PRN").string());
    expectNotReady([&] { noFolder.send("x"); }, "file in a missing folder");

    // The command ends without reading: the pipe breaks, and SIGPIPE must
    // not end the test program.
    FilePrinter quitter("|exit 0");
    std::string lots(1 << 20, 'x');
    expectNotReady([&] { quitter.send(lots); }, "command that reads nothing");

    FilePrinter failing("|cat > /dev/null; exit 3");
    failing.send("x\r\n");
    expectNotReady([&] { failing.close(); }, "command that fails");
}

// Turns a wait without end into a failure of the test program instead of
// a hang: SIGALRM ends the process unless the guarded code returns first.
class HangGuard {
public:
    explicit HangGuard(unsigned seconds) { ::alarm(seconds); }
    ~HangGuard() { ::alarm(0); }
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

constexpr PrinterLimits ShortLimits{0.2, 0.2};

// A printer command that neither reads its input nor ends for a while; it
// leaves its process id in the file, for the test to end it.
std::string stuckCommand(const std::string& pidFile) { return "|echo $$ > '" + pidFile + "'; exec sleep 20"; }

// Ends the command whose process id is in the file; a command left behind
// at once may not have written it yet.
void endCommand(const std::string& pidFile) {
    pid_t pid = 0;
    for (int i = 0; i < 300 && pid <= 0; ++i) {
        std::ifstream(pidFile) >> pid;
        if (pid <= 0) ::poll(nullptr, 0, 10);
    }
    if (pid > 0) ::kill(pid, SIGKILL);
}

TEST(FilePrinter, EveryWaitOfThePrinterEndsAsNotReady) {
    WorkDir dir;
    const std::string pidFile = (dir / "command.pid").string();
    const std::string stuck = stuckCommand(pidFile);
    const std::string fifo = (dir / "PRINTER.FIFO").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string lots(4 << 20, 'x');  // far more than a pipe holds
    struct Case {
        const char* what;
        std::string printer;
        PrinterLimits limits;
        bool quit;
        std::function<void(FilePrinter&)> action;
    };
    const Case cases[] = {
        {"command that never ends, at close", stuck, ShortLimits, false,
         [](FilePrinter& p) { p.send("node\r\n"); p.close(); }},
        {"command that stops reading, at write", stuck, ShortLimits, false,
         [&](FilePrinter& p) { p.send(lots); }},
        {"FIFO without a reader, at open", fifo, ShortLimits, false, [](FilePrinter& p) { p.send("node\r\n"); }},
        {"quit request while the command does not end", stuck, PrinterLimits{60, 60}, true,
         [](FilePrinter& p) { p.send("node\r\n"); p.close(); }},
        {"quit request while the pipe is full", stuck, PrinterLimits{60, 60}, true,
         [&](FilePrinter& p) { p.send(lots); }},
    };
    for (const Case& c : cases) {
        HangGuard guard(15);
        bool quit = false;
        FilePrinter printer(c.printer, c.limits, [&] { return quit; });
        quit = c.quit;
        const auto start = std::chrono::steady_clock::now();
        expectNotReady([&] { c.action(printer); }, c.what);
        // The stuck command would keep it waiting for 20 s.
        EXPECT_LT(secondsSince(start), 5.0) << c.what;
        if (c.printer == stuck) endCommand(pidFile);
        std::filesystem::remove(pidFile);
    }
}

TEST(FilePrinter, ACommandLeftBehindIsReapedOnceItEnds) {
    WorkDir dir;
    const std::string pidFile = (dir / "command.pid").string();
    FilePrinter printer(stuckCommand(pidFile), ShortLimits);
    printer.send("node\r\n");
    expectNotReady([&] { printer.close(); }, "command that does not end");
    pid_t pid = 0;
    std::ifstream(pidFile) >> pid;
    ASSERT_GT(pid, 0);
    const std::string proc = "/proc/" + std::to_string(pid);
    ASSERT_TRUE(std::filesystem::exists(proc)) << "left behind, still running";
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    // Once it has ended, the printer's next step reaps it: no zombie stays.
    for (int i = 0; i < 200 && std::filesystem::exists(proc); ++i) {
        printer.close();
        ::poll(nullptr, 0, 10);
    }
    EXPECT_FALSE(std::filesystem::exists(proc));
}

}  // namespace
}  // namespace zentrack
