/*
 * Checks how the command line and the environment decide which folder the program works in and
 * where it looks for data, and how a work folder is created and filled with sample files. Choosing
 * only yields paths: the tests pass in parsed options and a made-up environment, and nothing is
 * created. Preparing then works on real folders, where a sample that cannot be copied becomes a
 * warning and an unusable folder an exception.
 */
#include "platform/WorkFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/HostFileSystem.h"
#include "support/HeadlessRun.h"

namespace zentrack {
namespace {

namespace fs = std::filesystem;
using testing::WorkDir;

// Puts a program name first, as in a real argument list. The pointers refer to the strings in
// args, so args must not change once they are collected. No null pointer follows the last one, so
// the parser has to go by the count.
CommandLineOptions parse(std::vector<std::string> args) {
    args.insert(args.begin(), "zentrack");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// The returned function keeps its own copy of the map and may outlive the argument. An unset name
// gives nullopt and an empty one gives "", a difference the cases with empty XDG values need.
Environment envOf(std::map<std::string, std::string> vars) {
    return [vars](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

TEST(WorkFolder, OptionsNameTheFolder) {
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::optional<std::string> folder;
    };
    // With neither option no folder is chosen, even if HOME is set. For --user-dir an absolute
    // XDG_CONFIG_HOME wins; if it is empty or relative, .config below HOME is used, and a slash at
    // the end of HOME is not doubled.
    const Case cases[] = {
        {{}, {{"HOME", "/home/ann"}}, std::nullopt},
        {{"--work-dir=runs/one"}, {}, "runs/one"},
        {{"--user-dir"}, {{"HOME", "/home/ann"}}, "/home/ann/.config/zentrack"},
        {{"--user-dir"}, {{"HOME", "/home/ann/"}, {"XDG_CONFIG_HOME", ""}}, "/home/ann/.config/zentrack"},
        {{"--user-dir"}, {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/cfg"}}, "/cfg/zentrack"},
        // A relative XDG value is not a base folder.
        {{"--user-dir"}, {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "cfg"}}, "/home/ann/.config/zentrack"},
    };
    for (const auto& c : cases) {
        auto options = parse(c.args);
        ASSERT_EQ(options.error, "");
        EXPECT_EQ(chosenWorkFolder(options, envOf(c.env)), c.folder) << (c.args.empty() ? "" : c.args[0]);
    }
    // Without XDG_CONFIG_HOME the choice rests on HOME, so a relative or missing HOME leaves no
    // base and must throw.
    EXPECT_THROW(chosenWorkFolder(parse({"--user-dir"}), envOf({{"HOME", "relative"}})), WorkFolderError);
    EXPECT_THROW(chosenWorkFolder(parse({"--user-dir"}), envOf({})), WorkFolderError);
}

// Mistakes in the options come back as text in error, not as an exception. Only a telling part of
// the message is checked, so its wording can change as long as it still names the option or the
// conflict.
TEST(WorkFolder, BadFolderOptionsAreRefused) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--work-dir="}, "--work-dir"},
        {{"--work-dir"}, "--work-dir"},
        {{"--user-dir=/x"}, "--user-dir"},
        {{"--user-dir", "--work-dir=/x"}, "not both"},
    };
    for (const auto& [args, mention] : cases) {
        std::string error = parse(args).error;
        EXPECT_NE(error.find(mention), std::string::npos) << args.front() << " -> \"" << error << "\"";
    }
}

TEST(WorkFolder, DataFoldersFollowTheXdgOrderEachOnce) {
    const std::string installed = "/usr/share/zentrack", source = "/src/zentrack/data";
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::vector<std::string> dirs;
    };
    // The order is the user's folder, the system folders, the installed one, then the source tree.
    // In the second case the empty entry and "rel" are dropped, and /usr/share/ leads to the
    // installed folder, which therefore appears once, at its earlier place before /b. --data-dir
    // replaces the whole list, and an empty value leaves no folders at all.
    const Case cases[] = {
        {{}, {{"HOME", "/home/ann"}},
         {"/home/ann/.local/share/zentrack", "/usr/local/share/zentrack", installed, source}},
        {{}, {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/d"}, {"XDG_DATA_DIRS", "/a::rel:/usr/share/:/b"}},
         {"/d/zentrack", "/a/zentrack", "/usr/share/zentrack", "/b/zentrack", source}},
        {{}, {{"XDG_DATA_DIRS", ""}}, {"/usr/local/share/zentrack", installed, source}},
        {{"--data-dir=/opt/maps/"}, {{"HOME", "/home/ann"}}, {"/opt/maps/"}},
        {{"--data-dir="}, {{"HOME", "/home/ann"}}, {}},
    };
    for (const auto& c : cases) {
        auto options = parse(c.args);
        ASSERT_EQ(options.error, "");
        EXPECT_EQ(dataDirsFor(options, envOf(c.env), installed, source), c.dirs);
    }
    // Not run from a build folder: no source tree.
    EXPECT_EQ(dataDirsFor(parse({}), envOf({{"XDG_DATA_HOME", "/d"}, {"XDG_DATA_DIRS", "/a"}}), installed, ""),
              (std::vector<std::string>{"/d/zentrack", "/a/zentrack", installed}));
    // A relative --data-dir is fixed to the folder it was given in.
    auto relative = dataDirsFor(parse({"--data-dir=maps"}), envOf({}), installed, source);
    // Stops here if the list is empty, because the next line reads its first element.
    ASSERT_EQ(relative.size(), 1u);
    EXPECT_EQ(relative[0], (fs::current_path() / "maps").string());
}

TEST(WorkFolder, SamplesAreCopiedOnceAndTheUsersFilesKept) {
    WorkDir base, shipped, local;
    shipped.write("ISS.TXT", "shipped iss");
    shipped.write("VANGUARD.TXT", "shipped vanguard");
    shipped.write("ZENTRACK.CTY", "shipped cities");
    shipped.write("ZENTRACK.MAP", "map");  // found in the data folders, never copied
    shipped.write("NOTES.DOC", "other");
    local.write("vanguard.txt", "local vanguard");  // an earlier data folder wins
    // Neither config nor zentrack exists yet, so preparing has to create both levels.
    std::string folder = (base / "config" / "zentrack").string();

    // The missing data folder is passed over without a warning. Folders are taken in the given
    // order and names compared without regard to case, so the local vanguard.txt keeps the shipped
    // VANGUARD.TXT out and comes first in copied.
    auto first = prepareWorkFolder(folder, {(base / "missing").string(), local.path().string(), shipped.path().string()});
    EXPECT_TRUE(first.warnings.empty());
    EXPECT_EQ(first.copied, (std::vector<std::string>{"vanguard.txt", "ISS.TXT", "ZENTRACK.CTY"}));
    EXPECT_EQ(testing::readTextFile(fs::path(folder) / "vanguard.txt"), "local vanguard");
    EXPECT_EQ(testing::readTextFile(fs::path(folder) / "ZENTRACK.CTY"), "shipped cities");
    EXPECT_FALSE(fs::exists(fs::path(folder) / "ZENTRACK.MAP"));
    EXPECT_FALSE(fs::exists(fs::path(folder) / "NOTES.DOC"));

    // The user's edits, and a file under another case, are never replaced;
    // a deleted sample comes back.
    testing::writeTextFile(fs::path(folder) / "zentrack.cty", "my cities");
    // Only the user's lower-case zentrack.cty is left, and it must be enough to stop the shipped
    // ZENTRACK.CTY from coming back beside it.
    fs::remove(fs::path(folder) / "ZENTRACK.CTY");
    testing::writeTextFile(fs::path(folder) / "vanguard.txt", "my vanguard");
    fs::remove(fs::path(folder) / "ISS.TXT");
    auto again = prepareWorkFolder(folder, {shipped.path().string()});
    EXPECT_EQ(again.copied, std::vector<std::string>{"ISS.TXT"});
    EXPECT_EQ(testing::readTextFile(fs::path(folder) / "zentrack.cty"), "my cities");
    EXPECT_EQ(testing::readTextFile(fs::path(folder) / "vanguard.txt"), "my vanguard");
    EXPECT_FALSE(fs::exists(fs::path(folder) / "ZENTRACK.CTY"));

    // The folder itself among the data folders copies nothing onto itself.
    EXPECT_TRUE(prepareWorkFolder(folder, {folder}).copied.empty());
}

TEST(WorkFolder, FailuresAreReported) {
    WorkDir base, shipped;
    shipped.write("ISS.TXT", "iss");
    base.write("taken", "a file, not a folder");
    // A plain file stands where the folder should be, so neither that path nor one below it can
    // become a folder. Entering, unlike preparing, does not create a missing folder.
    EXPECT_THROW(prepareWorkFolder((base / "taken").string(), {shipped.path().string()}), WorkFolderError);
    EXPECT_THROW(prepareWorkFolder((base / "taken" / "below").string(), {}), WorkFolderError);
    EXPECT_THROW(enterWorkFolder((base / "none").string()), WorkFolderError);

    // A copy that cannot be written (a folder holds the name) is reported,
    // the other samples still come, and no partial file is left behind.
    shipped.write("VANGUARD.TXT", "vanguard");
    // A folder named ISS.TXT blocks the copy of that sample. It must not pass for a file the user
    // already has, or no warning would be given.
    fs::create_directories(base / "work" / "ISS.TXT");
    auto result = prepareWorkFolder((base / "work").string(), {shipped.path().string()});
    EXPECT_EQ(result.copied, std::vector<std::string>{"VANGUARD.TXT"});
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_NE(result.warnings[0].find("ISS.TXT"), std::string::npos);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(base / "work")) left.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before comparing. ISS.TXT
    // in the result is the blocking folder; a leftover partial copy would appear as a third name.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"ISS.TXT", "VANGUARD.TXT"}));
}

}  // namespace
}  // namespace zentrack
