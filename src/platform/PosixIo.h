// Small helpers over the POSIX file calls.
#pragma once

#include <string>

namespace zentrack {

// Writes all of 'data' to the descriptor, going on after interrupted
// calls; false with errno set on failure.
bool writeAll(int fd, const std::string& data);

// True when the descriptor is a terminal (progress lines go only there).
bool isTerminal(int fd);
// True when both descriptors are the same terminal (standard output and
// standard error shown in one window).
bool sameTerminal(int fdA, int fdB);

// Gives the memory freed so far back to the system, so that a run that
// moves a large amount of data from many small blocks into one large block
// does not hold both.
void releaseFreedMemory();

}  // namespace zentrack
