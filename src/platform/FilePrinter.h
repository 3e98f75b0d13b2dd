// The printer: a file the output is appended to, or a command the output
// is piped to ("|COMMAND").
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/Printer.h"

namespace zentrack {

class FilePrinter : public Printer {
public:
    // A path: each send() opens the file, appends and closes it again, so
    // no file stays open between reports. "|COMMAND": the first send()
    // starts the command (/bin/sh -c) with a pipe to its input, which
    // stays open until close(). SIGPIPE is ignored from here on, so a
    // command that ends early gives a PrinterError instead of ending the
    // program.
    explicit FilePrinter(std::string pathOrPipe);
    ~FilePrinter() override;
    FilePrinter(const FilePrinter&) = delete;
    FilePrinter& operator=(const FilePrinter&) = delete;

    // Throws PrinterError (errorcode::PrinterNotReady) on any failure.
    void send(const std::string& bytes) override;
    // Closes the pipe and waits for the command; throws PrinterError when
    // the command failed. A later send() starts the command again.
    void close() override;

private:
    void startCommand();
    // Closes the pipe and waits; the command's exit status, or -1.
    int finishCommand();

    std::string path_;
    std::string command_;  // empty: a file printer
    int pipeFd_ = -1;
    pid_t child_ = -1;
};

}  // namespace zentrack
