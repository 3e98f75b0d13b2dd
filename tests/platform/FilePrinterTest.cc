#include "platform/FilePrinter.h"

#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
}  // namespace zentrack
