// Capitals of a text: the names of files, satellites and cities, keys and
// switches are compared in capitals.
#pragma once

#include <string>
#include <string_view>

namespace zentrack {

// The text with a-z turned to A-Z; every other byte (the code page 437
// letters above 127 among them) stays as it is.
std::string upper(std::string_view text);

}  // namespace zentrack
