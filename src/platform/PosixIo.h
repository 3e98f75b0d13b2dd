// Small helpers over the POSIX file calls.
#pragma once

#include <string>

namespace zentrack {

// Writes all of 'data' to the descriptor, going on after interrupted
// calls; false with errno set on failure.
bool writeAll(int fd, const std::string& data);

// True when the descriptor is a terminal (progress lines go only there).
bool isTerminal(int fd);

}  // namespace zentrack
