// The standard output of a batch command: a write that fails (a full disk,
// /dev/full, a closed pipe) must not end in an empty file and status 0.
#pragma once

#include <iosfwd>
#include <string>
#include <utility>

#include "orbit/ElementFile.h"

namespace zentrack {

// True while every write to 'out' so far succeeded; a command stops
// producing rows once it is false.
bool outputStillGood(const std::ostream& out);

// Flushes 'out' and checks every write before it. On failure writes
// "zentrack COMMAND: cannot write the output" (with the system's reason
// when it is known) to 'err' and returns false; the command then ends with
// status 1.
bool finishOutput(std::ostream& out, std::ostream& err, const std::string& command);

// Writes a whole text (a command's help) and finishes the output as
// finishOutput does, with the system's reason also when the text is
// larger than the stream's buffer and an earlier write of it failed.
bool writeWholeOutput(std::ostream& out, std::ostream& err, const std::string& command, const std::string& text);

// One error line of a batch command on 'err': "zentrack COMMAND: TEXT"
// with the blanks at the start of the text left out. Error lines carry the
// program's own texts with names and lines of element files and answers,
// whose control characters are shown (platform/VisibleText.h), never sent
// to the terminal.
void reportError(std::ostream& err, const std::string& command, const std::string& text);

// The element-file reader's messages as error lines of a command; empty
// lines are left out.
class ErrorLineMessages : public RecordMessages {
public:
    ErrorLineMessages(std::ostream& err, std::string command) : err_(err), command_(std::move(command)) {}
    void line(const std::string& text) override;

private:
    std::ostream& err_;
    std::string command_;
};

}  // namespace zentrack
