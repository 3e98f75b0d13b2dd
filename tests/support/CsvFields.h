// The fields of a CSV line as the batch commands write it (no quoting
// needed by the tests' values); a trailing comma gives an empty last field.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace zentrack::testing {

inline std::vector<std::string> csvFields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ',')) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.push_back("");
    return fields;
}

}  // namespace zentrack::testing
