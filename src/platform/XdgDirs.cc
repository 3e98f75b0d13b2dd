/*
 * Turns environment values into base folders, taking only absolute paths and otherwise falling
 * back to $HOME or to the caller's defaults. The lookups read through the Environment they are
 * given and keep nothing between calls.
 */
#include "platform/XdgDirs.h"

#include <cstdlib>

namespace zentrack {
namespace {

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

}  // namespace

Environment hostEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

std::optional<std::string> xdgHomeDir(const Environment& env, const std::string& variable,
                                      const std::string& underHome) {
    if (auto value = env(variable); value && isAbsolute(*value)) return *value;
    auto home = env("HOME");
    if (!home || !isAbsolute(*home)) return std::nullopt;
    std::string dir = *home;
    if (dir.back() != '/') dir += '/';
    return dir + underHome;
}

std::vector<std::string> xdgDirList(const Environment& env, const std::string& variable,
                                    const std::vector<std::string>& defaults) {
    std::vector<std::string> dirs;
    if (auto value = env(variable)) {
        std::size_t start = 0;
        // The <= also visits the empty piece after a trailing ':'; empty and relative pieces are
        // dropped by isAbsolute, so "/a::/b" gives /a and /b, and an empty value gives the
        // defaults.
        while (start <= value->size()) {
            std::size_t end = value->find(':', start);
            if (end == std::string::npos) end = value->size();
            std::string entry = value->substr(start, end - start);
            if (isAbsolute(entry)) dirs.push_back(entry);
            start = end + 1;
        }
    }
    return dirs.empty() ? defaults : dirs;
}

}  // namespace zentrack
