#include "platform/HostFileSystem.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/ProgramEnd.h"
#include "support/HeadlessRun.h"

namespace zentrack {
namespace {

namespace fs = std::filesystem;
using testing::WorkDir;

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(HostFileSystem, NamesAreFoundWithoutRegardToCase) {
    WorkDir dir;
    dir.write("zentrack.ini", "settings");
    fs::create_directory(dir / "STS.TXT");  // a folder is not a file
    HostFileSystem files(dir.path().string(), {});
    EXPECT_TRUE(files.exists("ZENTRACK.INI"));
    EXPECT_TRUE(files.exists("Zentrack.Ini"));
    EXPECT_EQ(files.read("ZENTRACK.INI"), "settings");
    EXPECT_FALSE(files.exists("STS.TXT"));
    EXPECT_EQ(files.read("STS.TXT"), std::nullopt);
    EXPECT_EQ(files.read("MISSING.INI"), std::nullopt);
}

TEST(HostFileSystem, ListMatchesDosWildcardsInTheCaseOnDisk) {
    WorkDir dir;
    for (const char* name : {"stations.txt", "NASA.TXT", "b.Txt", "readme.doc", "README", ".hidden.txt", "a1.ini", "a22.ini"})
        dir.write(name, "x");
    fs::create_directory(dir / "folder.txt");
    HostFileSystem files(dir.path().string(), {});
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"*.TXT", {"b.Txt", "NASA.TXT", "stations.txt"}},
        {"a?.INI", {"a1.ini"}},
        {"*.*", {"a1.ini", "a22.ini", "b.Txt", "NASA.TXT", "README", "readme.doc", "stations.txt"}},
        {"readme", {"README"}},
        {"*.PRN", {}},
        {"../*", {}},
    };
    for (const auto& [pattern, expected] : cases) EXPECT_EQ(files.list(pattern), expected) << pattern;
}

TEST(HostFileSystem, WriteReplacesTheFileOfAnyCaseAndKeepsItsNameAndMode) {
    WorkDir dir;
    dir.write("zentrack.ini", "old");
    ::chmod((dir / "zentrack.ini").c_str(), 0640);
    HostFileSystem files(dir.path().string(), {});
    files.write("ZENTRACK.INI", "new settings\r\n");
    files.write("NEW.TXT", "fresh");
    files.append("Cities.Cty", "one\r\n");
    files.append("CITIES.CTY", "two\r\n");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"Cities.Cty", "NEW.TXT", "zentrack.ini"}));
    EXPECT_EQ(dir.read("zentrack.ini"), "new settings\r\n");
    EXPECT_EQ(dir.read("NEW.TXT"), "fresh");
    EXPECT_EQ(dir.read("Cities.Cty"), "one\r\ntwo\r\n");
    EXPECT_EQ(fs::status(dir / "zentrack.ini").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A file size limit makes writes fail even for root, where a read-only
// folder would not.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    sighandler_t oldHandler_;
};

TEST(HostFileSystem, FailedWriteOrAppendLeavesTheOldFileAndNoTemporaryFile) {
    WorkDir dir;
    dir.write("ZENTRACK.INI", "old settings");
    dir.write("ZENTRACK.CTY", "\"Paris\",2.3,48.9,35\r\n");
    HostFileSystem files(dir.path().string(), {});
    std::string big(10000, 'x');
    {
        FileSizeLimit limit(4096);
        EXPECT_THROW(files.write("zentrack.ini", big), FileError);
        EXPECT_THROW(files.append("zentrack.cty", big), FileError);
    }
    EXPECT_EQ(dir.read("ZENTRACK.INI"), "old settings");
    EXPECT_EQ(dir.read("ZENTRACK.CTY"), "\"Paris\",2.3,48.9,35\r\n");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"ZENTRACK.CTY", "ZENTRACK.INI"}));
}

TEST(HostFileSystem, ReadOnlyFolderGivesPermissionDenied) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into a read-only folder";
    WorkDir dir;
    dir.write("ZENTRACK.INI", "old");
    ::chmod(dir.path().c_str(), 0555);
    HostFileSystem files(dir.path().string(), {});
    try {
        files.write("ZENTRACK.INI", "new");
        ADD_FAILURE() << "write into a read-only folder succeeded";
    } catch (const FileError& e) {
        EXPECT_EQ(e.code(), errorcode::PermissionDenied);
        EXPECT_EQ(e.fileName(), "ZENTRACK.INI");
    }
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(dir.read("ZENTRACK.INI"), "old");
}

TEST(HostFileSystem, NamesWithPathsAreRefused) {
    WorkDir outer;
    fs::create_directory(outer / "work");
    outer.write("secret.txt", "outside");
    HostFileSystem files((outer / "work").string(), {});
    for (const char* name : {"../secret.txt", "sub/x.txt", "sub\\x.txt", "..", ".", "", "a..b"}) {
        EXPECT_THROW(files.write(name, "x"), FileError) << name;
        EXPECT_THROW(files.append(name, "x"), FileError) << name;
        EXPECT_EQ(files.read(name), std::nullopt) << name;
        EXPECT_FALSE(files.exists(name)) << name;
    }
    EXPECT_TRUE(fs::is_empty(outer / "work"));
    EXPECT_EQ(outer.read("secret.txt"), "outside");
}

TEST(HostFileSystem, DataFilesComeFromTheWorkingFolderThenTheDataFoldersInOrder) {
    WorkDir work, first, second;
    second.write("zentrack.map", "second map");
    second.write("ZENTRACK.CTY", "second cities");
    first.write("ZENTRACK.CTY", "first cities");
    HostFileSystem files(work.path().string(), {(work / "missing").string(), first.path().string(), second.path().string()});
    EXPECT_EQ(files.findDataFile("ZENTRACK.MAP"), (second / "zentrack.map").string());
    EXPECT_EQ(files.readDataFile("ZENTRACK.MAP"), "second map");
    EXPECT_EQ(files.readDataFile("ZENTRACK.CTY"), "first cities");
    work.write("ZENTRACK.MAP", "own map");
    EXPECT_EQ(files.readDataFile("zentrack.map"), "own map");
    EXPECT_EQ(files.findDataFile("NONE.DAT"), std::nullopt);
    EXPECT_FALSE(files.exists("ZENTRACK.CTY"));  // data folders are not the working folder
}

TEST(HostFileSystem, DefaultDataFoldersFollowTheDataDirOption) {
    auto dirsFor = [](std::vector<std::string> args) {
        args.insert(args.begin(), "zentrack");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        return defaultDataDirs(parseCommandLine(static_cast<int>(argv.size()), argv.data()), argv[0]);
    };
    EXPECT_EQ(dirsFor({"--data-dir=/opt/maps"}), std::vector<std::string>{"/opt/maps"});
    EXPECT_TRUE(dirsFor({"--data-dir="}).empty());
    // This test program runs from its build folder: the source tree's data
    // comes last, after the XDG and installed data folders.
    auto fallback = dirsFor({});
    ASSERT_FALSE(fallback.empty());
    EXPECT_EQ(fallback.back(), ZENTRACK_SOURCE_DATA_DIR);
}

}  // namespace
}  // namespace zentrack
