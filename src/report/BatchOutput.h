// The standard output of a batch command: a write that fails (a full disk,
// /dev/full, a closed pipe) must not end in an empty file and status 0.
#pragma once

#include <iosfwd>
#include <string>

namespace zentrack {

// True while every write to 'out' so far succeeded; a command stops
// producing rows once it is false.
bool outputStillGood(const std::ostream& out);

// Flushes 'out' and checks every write before it. On failure writes
// "zentrack COMMAND: cannot write the output" (with the system's reason
// when it is known) to 'err' and returns false; the command then ends with
// status 1.
bool finishOutput(std::ostream& out, std::ostream& err, const std::string& command);

}  // namespace zentrack
