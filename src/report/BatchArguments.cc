/*
 * Splits one "--name=value" argument and, when it brought no inline value, takes the next argument
 * instead; splitOption has to run first, since takeOptionValue relies on its inlineValue.
 */
#include "report/BatchArguments.h"

namespace zentrack {

BatchOption splitOption(const std::string& argument) {
    BatchOption o;
    o.name = argument;
    if (const auto eq = argument.find('='); argument.rfind("--", 0) == 0 && eq != std::string::npos) {
        o.value = argument.substr(eq + 1);
        o.name = argument.substr(0, eq);
        o.inlineValue = true;
    }
    return o;
}

bool takeOptionValue(const std::vector<std::string>& args, std::size_t& i, BatchOption& option,
                     std::string& error) {
    // An inline value counts even when it is empty: "--out=" succeeds with "" and i stays.
    if (option.inlineValue) return true;
    if (i + 1 >= args.size()) {
        error = option.name + " needs a value";
        return false;
    }
    option.value = args[++i];
    return true;
}

bool isOneOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

}  // namespace zentrack
