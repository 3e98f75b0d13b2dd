/*
 * Settles which folder a run works in, fills it with sample files and makes it the current folder.
 * The path from chosenWorkFolder goes to prepareWorkFolder and then to enterWorkFolder. Entering
 * comes last because relative data folders would otherwise be looked up from the new place.
 * Trouble with the folder itself throws WorkFolderError, while a sample that fails to copy only
 * adds a warning.
 */
#include "platform/WorkFolder.h"

#include <filesystem>
#include <set>

#include "platform/HostFileSystem.h"
#include "platform/ProgramEnd.h"
#include "platform/UpperCase.h"

namespace fs = std::filesystem;

namespace zentrack {
namespace {

bool sameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // Asks the file system, so links and different spellings of one folder match. An error counts
    // as not the same.
    return fs::equivalent(a, b, ec);
}

}  // namespace

std::optional<std::string> chosenWorkFolder(const CommandLineOptions& options, const Environment& env) {
    // The explicit folder wins when both options are given.
    if (options.workDir) return *options.workDir;
    if (!options.userDir) return std::nullopt;
    auto config = xdgHomeDir(env, "XDG_CONFIG_HOME", ".config");
    if (!config)
        throw WorkFolderError("", "--user-dir needs XDG_CONFIG_HOME or HOME set to an absolute folder");
    return (fs::path(*config) / "zentrack").string();
}

PreparedWorkFolder prepareWorkFolder(const std::string& folder, const std::vector<std::string>& dataDirs) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The test is whether a folder exists now, so one that was already there passes.
    if (!fs::is_directory(folder))
        throw WorkFolderError(folder, "cannot create the folder " + folder +
                                          (ec ? ": " + ec.message() : ": a file of that name is in the way"));

    PreparedWorkFolder result;
    HostFileSystem target(folder, {});
    std::set<std::string> seen;  // names in capitals, already handled
    for (const auto& dir : dataDirs) {
        if (dir.empty() || sameFolder(dir, folder)) continue;
        HostFileSystem source(dir, {});
        std::vector<std::string> names = source.list("*.TXT");
        for (const auto& city : source.list("ZENTRACK.CTY")) names.push_back(city);
        for (const auto& name : names) {
            std::string key = upper(name);
            if (seen.count(key)) continue;
            if (target.exists(name)) {
                // Marks the name as settled, so later data folders skip it.
                seen.insert(key);
                continue;
            }
            // An unreadable copy leaves the name open for a later data folder.
            auto contents = source.read(name);
            if (!contents) {
                result.warnings.push_back("cannot read " + (fs::path(dir) / name).string());
                continue;
            }
            // Marked before writing: a failed write gives one warning and is not retried from a
            // later data folder.
            seen.insert(key);
            try {
                target.write(name, *contents);
                result.copied.push_back(name);
            } catch (const FileError& e) {
                result.warnings.push_back(e.what());
            }
        }
    }
    return result;
}

void enterWorkFolder(const std::string& folder) {
    std::error_code ec;
    fs::current_path(folder, ec);
    if (ec) throw WorkFolderError(folder, "cannot work in the folder " + folder + ": " + ec.message());
}

}  // namespace zentrack
