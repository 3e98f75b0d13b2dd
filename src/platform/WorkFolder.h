// The folder a run works in when --work-dir or --user-dir names one. It is
// created when missing and given copies of the shipped sample files (the
// *.TXT element files and ZENTRACK.CTY), so that the element-file list and
// the city search work at once and the user edits copies of their own.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/CommandLine.h"
#include "platform/XdgDirs.h"

namespace zentrack {

// The folder cannot be found, created or entered; the message names it.
class WorkFolderError : public std::runtime_error {
public:
    WorkFolderError(std::string folder, const std::string& message)
        : std::runtime_error(message), folder_(std::move(folder)) {}
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
};

// The folder the options choose: --work-dir as given, or for --user-dir
// $XDG_CONFIG_HOME/zentrack (default ~/.config/zentrack). Nothing when
// neither is given: the run stays in the current folder. Throws
// WorkFolderError when --user-dir finds no home folder.
std::optional<std::string> chosenWorkFolder(const CommandLineOptions& options, const Environment& env);

struct PreparedWorkFolder {
    // The sample files copied in, as they are spelled in the data folder.
    std::vector<std::string> copied;
    // Samples that could not be copied (the run goes on without them).
    std::vector<std::string> warnings;
};

// Creates 'folder' with its parents when missing, then copies into it each
// sample file of 'dataDirs' that it does not hold yet. Names are compared
// without regard to case, the first data folder holding a name gives the
// copy, and a file already in the folder is never replaced. Each copy is
// written whole or not at all. Throws WorkFolderError when the folder
// cannot be created.
PreparedWorkFolder prepareWorkFolder(const std::string& folder, const std::vector<std::string>& dataDirs);

// Makes 'folder' the process's working folder (WorkFolderError on failure).
void enterWorkFolder(const std::string& folder);

}  // namespace zentrack
