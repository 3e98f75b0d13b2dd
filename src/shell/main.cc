// ZENTRACK entry point: reads the command line, sets up the virtual display,
// the front end and the host services, and runs the program.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iostream>

#include "platform/CommandLine.h"
#include "platform/FilePrinter.h"
#include "platform/FrontEnd.h"
#include "platform/HostFileSystem.h"
#include "platform/HttpClient.h"
#include "platform/XdgDirs.h"
#include "platform/VirtualDisplay.h"
#include "platform/VisibleText.h"
#include "platform/WorkFolder.h"
#include "files/CityFile.h"
#include "report/BatchCommand.h"
#include "report/BatchOutput.h"
#include "report/ElementsCommand.h"
#include "report/EphemerisCommand.h"
#include "report/FollowCommand.h"
#include "report/MapCommand.h"
#include "report/PassesCommand.h"
#include "shell/DisplayDetection.h"
#include "shell/StartUp.h"
#include "shell/TrackCommand.h"

// The batch commands are tried first and return before any option parsing, folder change or
// display set-up here. For the tracker the order matters: options, working folder, site, element
// set for track, then display and front end, so a failure in an early step is still reported on
// the plain terminal. Status 2 stands for a wrong command line, 1 for a step that failed;
// otherwise the result of runProgram is returned.
int main(int argc, char** argv) {
    using namespace zentrack;
    if (argc >= 2 && std::strcmp(argv[1], "ephemeris") == 0)
        return runGuarded("ephemeris", std::cerr, [&] { return runEphemeris(argc, argv, std::cout, std::cerr); });
    if (argc >= 2 && std::strcmp(argv[1], "passes") == 0)
        return runGuarded("passes", std::cerr, [&] { return runPasses(argc, argv, std::cout, std::cerr); });
    if (argc >= 2 && std::strcmp(argv[1], "map") == 0)
        return runGuarded("map", std::cerr, [&] { return runMap(argc, argv, std::cout, std::cerr); });
    if (argc >= 2 && std::strcmp(argv[1], "elements") == 0)
        return runGuarded("elements", std::cerr, [&] { return runElements(argc, argv, std::cout, std::cerr); });
    if (argc >= 2 && std::strcmp(argv[1], "follow") == 0)
        return runGuarded("follow", std::cerr, [&] { return runFollow(argc, argv, std::cout, std::cerr); });

    if (argc >= 2) {
        // Checked before the options are parsed, so that a misspelt command gets a suggestion in
        // place of a general option error.
        if (const std::optional<std::string> meant = mistypedCommand(argv[1])) {
            std::cerr << "zentrack: unknown command '" << visibleText(argv[1]) << "' (did you mean " << *meant << "?)\n"
                      << "Try 'zentrack --help'.\n";
            return 2;
        }
    }

    // The parser is told about track because that command brings a satellite and options of its
    // own.
    const bool track = argc >= 2 && std::strcmp(argv[1], "track") == 0;
    CommandLineOptions options = parseCommandLine(argc, argv, track);
    if (!options.error.empty()) {
        std::cerr << "zentrack: " << options.error << "\n" << "Try 'zentrack --help'.\n";
        return 2;
    }
    // A full or closed standard output ends with status 1, as for the
    // batch commands.
    if (options.help) {
        std::cout << helpText();
        return finishOutput(std::cout, std::cerr, "--help") ? 0 : 1;
    }
    if (options.version) {
        std::cout << versionText() << "\n";
        return finishOutput(std::cout, std::cerr, "--version") ? 0 : 1;
    }

    // The data folders are fixed before a change of working folder, so that
    // a relative --data-dir names the folder the user meant.
    std::vector<std::string> dataDirs = defaultDataDirs(options, argv[0]);
    // The folder is prepared before it is entered. Warnings do not stop the run, but a
    // WorkFolderError ends it with status 1.
    try {
        if (auto folder = chosenWorkFolder(options, hostEnvironment())) {
            PreparedWorkFolder prepared = prepareWorkFolder(*folder, dataDirs);
            for (const auto& warning : prepared.warnings) std::cerr << "zentrack: " << warning << "\n";
            enterWorkFolder(*folder);
        }
    } catch (const WorkFolderError& error) {
        std::cerr << "zentrack: " << error.what() << "\n";
        return 1;
    }

    // current_path is read after the possible change of folder, so the program's files belong to
    // the chosen working folder.
    HostFileSystem files(std::filesystem::current_path().string(), dataDirs);
    ProgramStart start;
    start.commandText = options.commandText;
    start.deepSpace = options.deepSpace;
    if (options.site) {
        std::string message;
        Site site;
        const SiteChoice choice = chooseSite(*options.site, readCityFile(files), site, message);
        // The message is shown for a usable choice too; whether the run goes on is decided by
        // choice alone.
        if (!message.empty()) std::cerr << "zentrack: " << visibleText(message) << "\n";
        if (choice == SiteChoice::Invalid) return 2;
        if (choice == SiteChoice::CityNotFound) return 1;
        // Coordinates are the site's name, as a site typed into the site
        // dialog has the name typed with it (at most 30 characters).
        if (choice == SiteChoice::Coordinates) {
            const std::string& text = *options.site;
            // Blanks at both ends are cut before the limit of 30 is applied, so leading blanks do
            // not use up characters of the name.
            const std::size_t first = text.find_first_not_of(' ');
            site.siteName = text.substr(first, text.find_last_not_of(' ') - first + 1).substr(0, 30);
        }
        start.site = site;
    }

    if (track) {
        TrackRequest request;
        request.satellite = *options.trackSatellite;
        request.elementFile = options.trackElements;
        if (options.trackBaseUrl) request.baseUrl = *options.trackBaseUrl;
        // parseNumber writes straight into the request, whose 60 seconds stay if the option is
        // absent. The form !(x > 0) also refuses a value that is not a number; 3600 passes and
        // 3601 does not.
        if (options.trackTimeout &&
            (!parseNumber(*options.trackTimeout, request.timeoutSeconds) || !(request.timeoutSeconds > 0) ||
             request.timeoutSeconds > 3600)) {
            std::cerr << "zentrack: invalid value '" << visibleText(*options.trackTimeout)
                      << "' for --timeout (seconds, more than 0, at most 3600)\n";
            return 2;
        }
        // The program clock as the tracker will start it, in UTC by the
        // offset of the settings file.
        BatchSession session("vga", files);
        const CivilMicros local = options.clockStart ? *options.clockStart : hostLocalNow();
        // Turns local microseconds since 1970 into a Julian day in UTC; 2440587.5 is 0h of 1
        // January 1970. Noon that day with an offset of 3600 seconds gives 39600 seconds, or about
        // 2440587.9583.
        const JulianDay programUtc =
            2440587.5 + (static_cast<double>(local) / 1e6 - session.state.clockSettings.totalOffsetSeconds) / 86400.0;
        // Stays empty when there is no home folder or the cache folder cannot be created; the null
        // pointer then passed on means a run without a cache, not an error.
        std::optional<HostFileSystem> cache;
        if (const auto base = xdgHomeDir(hostEnvironment(), "XDG_CACHE_HOME", ".cache")) {
            std::error_code ec;
            const std::filesystem::path dir = std::filesystem::path(*base) / "zentrack";
            std::filesystem::create_directories(dir, ec);
            if (!ec) cache.emplace(dir.string(), std::vector<std::string>{});
        }
        const std::unique_ptr<HttpClient> http = makeCurlHttpClient();
        // A second view of the working folder, given no data folders, for finding and saving
        // element files.
        HostFileSystem work(std::filesystem::current_path().string(), {});
        TrackServices services{work, cache ? &*cache : nullptr, *http,
                               static_cast<std::int64_t>(hostUtcNow() / MicrosPerSecond), std::cerr};
        int status = 1;
        const std::optional<AcceptedElementSet> set = chooseTrackedSet(request, programUtc, services, status);
        // status has a meaning only without a set, so it is not looked at otherwise.
        if (!set) return status;
        // The set is captured by copy because the local one is gone when runProgram calls this, in
        // place of the first main menu.
        start.firstScreen = [set](Context& c) { return trackAtStart(c, *set); };
    }

    VirtualDisplay display(options.adapter);
    // Declared ahead of the printer, whose callback refers to it, so it is destroyed after the
    // printer.
    std::unique_ptr<FrontEnd> frontEnd;
    try {
        frontEnd = makeFrontEnd(options, display);
    } catch (const FrontEndError& error) {
        std::cerr << "zentrack: " << error.what() << "\n";
        return 1;
    }
    // A printer wait ends as soon as the program is asked to end, so the
    // settings are still written.
    FilePrinter printer(options.printer, PrinterLimits{}, [&frontEnd] { return frontEnd->quitPending(); });
    Platform platform{display, frontEnd->keyboard(), frontEnd->clock(), files, printer, frontEnd->shell()};
    ProgramState state;
    Context ctx{state, platform};
    // The callback refers to this state object for the whole run. Start-up resets the state by
    // assigning to it, not by making a new one, so the reference stays valid.
    display.setDisplayLineSource([&state] { return displayLine(state); });
    return runProgram(ctx, start);
}
