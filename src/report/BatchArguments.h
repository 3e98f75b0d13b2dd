// The option style that the batch commands share: "--name=value" or
// "--name value", flags without a value.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace zentrack {

struct BatchOption {
    std::string name;  // "--name", or the whole argument when it has no "="
    std::string value;
    bool inlineValue = false;
};

// An argument split at its first "=" when it begins with "--".
BatchOption splitOption(const std::string& argument);

// The value of an option that needs one: its inline value, else the next
// argument (i moves on to it). False with the message when there is none.
bool takeOptionValue(const std::vector<std::string>& args, std::size_t& i, BatchOption& option,
                     std::string& error);

bool isOneOf(const std::string& name, std::initializer_list<const char*> names);

}  // namespace zentrack
