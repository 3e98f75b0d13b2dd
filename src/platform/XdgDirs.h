// The folders named by the XDG base directory variables (XDG_DATA_HOME,
// XDG_DATA_DIRS, XDG_CONFIG_HOME), read through an environment lookup so
// that tests can give their own values.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zentrack {

// The value of an environment variable; nothing when it is not set.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;

// The process environment.
Environment hostEnvironment();

// A single base folder: the variable when it holds an absolute path, else
// $HOME/<underHome>; nothing when neither is usable (HOME unset, empty or
// relative). Relative values are ignored, as the XDG rules ask.
std::optional<std::string> xdgHomeDir(const Environment& env, const std::string& variable,
                                      const std::string& underHome);

// A ':'-separated list of base folders: the absolute entries of the
// variable, or 'defaults' when it is unset or has none.
std::vector<std::string> xdgDirList(const Environment& env, const std::string& variable,
                                    const std::vector<std::string>& defaults);

}  // namespace zentrack
