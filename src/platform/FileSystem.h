// The file service: files in the working directory, named as on DOS
// (matched without regard to case), plus read-only data folders where the
// shipped map and city files are found when the working directory has none.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zentrack {

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // True if a file of that name (any case) is in the working directory.
    virtual bool exists(const std::string& name) = 0;
    // Names in the working directory matching a DOS wildcard pattern such
    // as "*.TXT", in the case they have on disk, sorted.
    virtual std::vector<std::string> list(const std::string& pattern) = 0;
    // The whole file, or nothing when it cannot be opened or read.
    virtual std::optional<std::string> read(const std::string& name) = 0;
    // Replaces the file atomically (written to a temporary file, then
    // renamed over the old one, whose name and case it keeps). Throws
    // FileError on failure; the old file is then unchanged.
    virtual void write(const std::string& name, const std::string& contents) = 0;
    // Appends to the file, creating it when missing. Throws FileError.
    virtual void append(const std::string& name, const std::string& contents) = 0;
    // The working directory's path, for listings.
    virtual std::string currentDirectory() = 0;
    // Shipped data files: the working directory first, then the data
    // folders. Returns the path found, or nothing.
    virtual std::optional<std::string> findDataFile(const std::string& name) = 0;
    virtual std::optional<std::string> readDataFile(const std::string& name) = 0;
};

}  // namespace zentrack
