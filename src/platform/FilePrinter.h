// The printer: a file the output is appended to, or a command the output
// is piped to ("|COMMAND").
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Printer.h"

namespace zentrack {

// How long the printer may keep the program waiting before it counts as
// not ready.
struct PrinterLimits {
    // A write that makes no progress for this long gives up.
    double stalledWriteSeconds = 5.0;
    // At close(), the command gets this long to end after its input was
    // closed; then it is left behind (and reaped later).
    double commandEndSeconds = 3.0;
};

class FilePrinter : public Printer {
public:
    // A path: each send() opens the file, appends and closes it again, so
    // no file stays open between reports; a FIFO without a reader is a
    // printer that is not ready. "|COMMAND": the first send() starts the
    // command (/bin/sh -c) with a pipe to its input, which stays open until
    // close(). SIGPIPE is ignored from here on, so a reader that goes away
    // gives a PrinterError instead of ending the program.
    //
    // No step waits without end: writes give up after limits'
    // stalledWriteSeconds without progress, close() waits for the command
    // at most commandEndSeconds, and every wait ends at once (as not
    // ready) when quitAsked() turns true, so that a request to end the
    // program is never held up by the printer.
    explicit FilePrinter(std::string pathOrPipe, PrinterLimits limits = {}, std::function<bool()> quitAsked = {});
    ~FilePrinter() override;
    FilePrinter(const FilePrinter&) = delete;
    FilePrinter& operator=(const FilePrinter&) = delete;

    // Throws PrinterError (errorcode::PrinterNotReady) on any failure.
    void send(const std::string& bytes) override;
    // Closes the pipe and waits for the command; throws PrinterError when
    // the command failed or did not end in time. A later send() starts the
    // command again.
    void close() override;

private:
    void startCommand();
    // Closes the pipe and waits; the command's exit status, or -1 when it
    // could not be waited for or did not end in time (it is then left
    // behind).
    int finishCommand();
    // Writes all bytes to a non-blocking descriptor within the limits;
    // false with errno set (ETIMEDOUT, EINTR for a quit request) otherwise.
    bool writeWithin(int fd, const std::string& bytes);
    // Reaps the commands left behind that have ended since.
    void reapLeftBehind();
    bool quitAsked() const { return quitAsked_ && quitAsked_(); }

    std::string path_;
    std::string command_;  // empty: a file printer
    PrinterLimits limits_;
    std::function<bool()> quitAsked_;
    int pipeFd_ = -1;
    pid_t child_ = -1;
    std::vector<pid_t> leftBehind_;
};

}  // namespace zentrack
