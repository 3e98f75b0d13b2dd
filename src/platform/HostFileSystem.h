// Files in a host folder, behaving as on DOS: names are matched without
// regard to case, writing replaces a file atomically and keeps the name it
// has on disk, and only plain names in the working folder are used.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/CommandLine.h"
#include "platform/FileSystem.h"
#include "platform/XdgDirs.h"

namespace zentrack {

class HostFileSystem : public FileSystem {
public:
    // workDir: the working folder; dataDirs: where shipped data files are
    // looked for, in order, when the working folder has none.
    HostFileSystem(std::string workDir, std::vector<std::string> dataDirs);

    bool exists(const std::string& name) override;
    std::vector<std::string> list(const std::string& pattern) override;
    std::optional<std::string> read(const std::string& name) override;
    // Names with '/', '\' or ".." are refused (FileError), and so is a
    // name that is not a regular file (a device, a FIFO, a folder; a link
    // to a regular file is fine): it is never turned into one.
    void write(const std::string& name, const std::string& contents) override;
    // On failure the file is cut back to its old length (FileError).
    void append(const std::string& name, const std::string& contents) override;
    std::string currentDirectory() override;
    std::optional<std::string> findDataFile(const std::string& name) override;
    std::optional<std::string> readDataFile(const std::string& name) override;

    // From now on names are taken as spelt, a symbolic link is never
    // followed: reading one reads nothing, and writing replaces the link
    // itself. For folders that others may place links in (the download
    // cache).
    void doNotFollowLinks() { followLinks_ = false; }

    // From now on a file larger than 'bytes' is not read: read throws a
    // FileError that says so, before any memory is taken for it.
    void limitFileSize(std::uintmax_t bytes) { largestFile_ = bytes; }

private:
    // Throws when the file at 'path' is larger than the limit.
    void checkSize(const std::string& name, const std::filesystem::path& path) const;

    bool followLinks_ = true;
    std::uintmax_t largestFile_ = UINTMAX_MAX;
    std::filesystem::path workDir_;
    std::vector<std::filesystem::path> dataDirs_;
};

// Makes the folder and the missing folders above it. True when it is (or
// already was) a folder; false with the reason (the system's words) when
// it cannot be made or a file of another kind has its name.
bool makeFolders(const std::string& path, std::string& reason);

// A plain file name: not empty, no path separator, no "..", no NUL.
bool isPlainFileName(const std::string& name);
// '*' any run of characters, '?' one character, without regard to case;
// "*.*" matches every name, as on DOS.
bool matchesDosPattern(const std::string& pattern, const std::string& name);
// The file in 'dir' whose name equals 'name' without regard to case (the
// exact spelling first when there are several); nothing when none.
std::optional<std::filesystem::path> findNoCase(const std::filesystem::path& dir, const std::string& name);

// The data folders, searched in order after the working folder: --data-dir
// when given (none when it is empty), else $XDG_DATA_HOME/zentrack (default
// ~/.local/share/zentrack), each of $XDG_DATA_DIRS/zentrack (default
// /usr/local/share:/usr/share), 'installedDir', and 'sourceTreeDir' (empty
// when the binary is not run from its build folder). Each folder is listed
// once; a relative --data-dir is made absolute.
std::vector<std::string> dataDirsFor(const CommandLineOptions& options, const Environment& env,
                                     const std::string& installedDir, const std::string& sourceTreeDir);
// dataDirsFor with the process environment, the installed data folder and,
// for a binary run from its build folder, the source tree's data/.
std::vector<std::string> defaultDataDirs(const CommandLineOptions& options, const char* argv0);

}  // namespace zentrack
