// The elements command: downloads current element sets from a public GP
// query service (or any address that answers with an orbit mean-elements
// message) and writes them as a three-line element file that the F2
// dialog reads; converts local OMM files the same way.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/HttpClient.h"

namespace zentrack {

extern const char* const DefaultGpQueryUrl;

struct ElementsRequest {
    enum class Action { Help, Fetch, Update, Convert } action = Action::Help;
    // Fetch: one query of the GP service (key GROUP, CATNR, NAME or
    // INTDES) or a whole address; several catalogue numbers are one
    // request each.
    std::string queryKey;
    std::vector<std::string> queryValues;
    std::string url;
    std::string baseUrl = DefaultGpQueryUrl;
    std::string input;  // the file to convert or update
    std::string out;    // the file to write; empty for the default name
    bool force = false;
    double timeoutSeconds = 60;
    std::string caFile;
    std::optional<std::string> workDir;
    bool userDir = false;
};

bool parseElementsArguments(const std::vector<std::string>& args, ElementsRequest& request, std::string& error);

std::string elementsUsage();

// The output name a query gets: its value in capitals, every character
// outside A-Z and 0-9 replaced by "_", cut to 8 characters, plus ".TXT".
std::string defaultElementFileName(const std::string& queryValue);

// The services the command works with.
struct ElementsServices {
    FileSystem& input;    // the folder of the file to convert or update
    FileSystem& output;   // the folder of the file to write
    FileSystem* cache;    // the download cache; none when there is no home folder
    HttpClient& http;
    std::int64_t nowUnixSeconds;
    bool terminal;        // standard error is a terminal
    std::ostream& err;
};

// Runs a parsed request; input and out are plain names in the folders of
// services. Returns the exit status.
int runElements(const ElementsRequest& request, const std::string& inputName, const std::string& outName,
                ElementsServices& services);

// The command line "zentrack elements ...": argv[1] is "elements".
int runElements(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace zentrack
