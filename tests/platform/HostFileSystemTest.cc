/*
 * These tests run HostFileSystem against real temporary folders and check what is left on the disk
 * afterwards. Most of them put files into a WorkDir, open a HostFileSystem on its path with an
 * empty list of data folders, call it, and then look at the folder through WorkDir or
 * std::filesystem, so that a wrong result cannot be hidden by the object under test. Listing the
 * whole folder after a write also shows temporary files that were left behind. Some tests change
 * modes, the process's file size limit or a signal handler, and these have to be put back before
 * later checks rely on them.
 */
#include "platform/HostFileSystem.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <sys/wait.h>
#include <utime.h>

#include <ctime>
#include <filesystem>

#include "platform/ProgramEnd.h"
#include "support/HeadlessRun.h"

namespace zentrack {
namespace {

namespace fs = std::filesystem;
using testing::WorkDir;

// Directory iteration has no fixed order, so the names are sorted to compare with a literal list.
// The sort is by byte value: capitals come before small letters, and a leading dot before both.
// Hidden names are included, which is what makes a leftover temporary file visible.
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
    // A missing file gives nullopt rather than an empty string or an exception, so callers can
    // tell it from a file with no contents.
    EXPECT_EQ(files.read("MISSING.INI"), std::nullopt);
}

TEST(HostFileSystem, ListMatchesDosWildcardsInTheCaseOnDisk) {
    WorkDir dir;
    for (const char* name : {"stations.txt", "NASA.TXT", "b.Txt", "readme.doc", "README", ".hidden.txt", "a1.ini", "a22.ini"})
        dir.write(name, "x");
    fs::create_directory(dir / "folder.txt");
    HostFileSystem files(dir.path().string(), {});
    // The expected order ignores case: b.Txt comes before NASA.TXT, which a byte-wise sort would
    // turn round. As in DOS, *.* also matches README, which has no dot. The question mark stands
    // for one character, so a?.INI takes a1.ini but not a22.ini. The hidden file and the folder
    // match no pattern, and a pattern with a path gives an empty list instead of an error.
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
    // The first append creates the file under the name as given; the second differs only in case
    // and must find that same file.
    files.append("Cities.Cty", "one\r\n");
    files.append("CITIES.CTY", "two\r\n");
    // The exact list shows that no second file in another case was created and that no temporary
    // file stayed.
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"Cities.Cty", "NEW.TXT", "zentrack.ini"}));
    EXPECT_EQ(dir.read("zentrack.ini"), "new settings\r\n");
    EXPECT_EQ(dir.read("NEW.TXT"), "fresh");
    EXPECT_EQ(dir.read("Cities.Cty"), "one\r\ntwo\r\n");
    // These bits are the 0640 set before the write, so the new contents must not bring the mode of
    // a freshly made file with them.
    EXPECT_EQ(fs::status(dir / "zentrack.ini").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A file size limit makes writes fail even for root, where a read-only
// folder would not.
class FileSizeLimit {
public:
    // Lowers the limit for the whole process until the destructor runs, so an object should live
    // only around the calls that are meant to fail.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write fail with an error that the code can report.
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old_;
        // Only the soft limit changes. The hard limit stays as it was, so the destructor may raise
        // the soft one again without privileges.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // The limit goes back before the handler, so the signal is never deadly while the low limit
    // still holds.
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
    // With 10000 bytes against a limit of 4096, both calls run out of room partway. A plain append
    // could already have added bytes up to offset 4096, so the unchanged city file shows that no
    // partial data remains.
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
    // The file must exist before the folder loses its write bits, as it could not be created
    // afterwards.
    dir.write("ZENTRACK.INI", "old");
    ::chmod(dir.path().c_str(), 0555);
    HostFileSystem files(dir.path().string(), {});
    try {
        files.write("ZENTRACK.INI", "new");
        ADD_FAILURE() << "write into a read-only folder succeeded";
    } catch (const FileError& e) {
        EXPECT_EQ(e.code(), errorcode::PermissionDenied);
        // The error carries the bare file name, not the full path.
        EXPECT_EQ(e.fileName(), "ZENTRACK.INI");
    }
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(dir.read("ZENTRACK.INI"), "old");
}

// Passes only if the write throws a FileError with the PermissionDenied code. A write that returns
// is recorded as a failure, and another type of exception leaves the helper and fails the calling
// test.
void expectPermissionDenied(HostFileSystem& files, const std::string& name, const std::string& what) {
    try {
        files.write(name, "new");
        ADD_FAILURE() << what << ": the write succeeded";
    } catch (const FileError& e) {
        EXPECT_EQ(e.code(), errorcode::PermissionDenied) << what;
    }
}

// A read-only settings file is not replaced, although the folder would
// allow the rename; without any write bit this holds for root too.
TEST(HostFileSystem, AFileWithoutWritePermissionIsNotReplaced) {
    // None of these octal modes has a write bit for anyone. The messages show them in decimal, so
    // 0444 appears as 292.
    for (mode_t mode : {0444, 0400, 0555, 0000}) {
        SCOPED_TRACE(mode);
        WorkDir dir;
        dir.write("ZENTRACK.INI", "old");
        ::chmod((dir / "ZENTRACK.INI").c_str(), mode);
        HostFileSystem files(dir.path().string(), {});
        expectPermissionDenied(files, "zentrack.ini", "mode " + std::to_string(mode));
        ::chmod((dir / "ZENTRACK.INI").c_str(), 0644);
        // The mode was put back to 0644 first, because with 0000 an ordinary user could not read
        // the file for this check.
        EXPECT_EQ(dir.read("ZENTRACK.INI"), "old");
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"ZENTRACK.INI"});
    }
    // One write bit is enough (the owner's, as for any writable file).
    WorkDir dir;
    dir.write("ZENTRACK.INI", "old");
    ::chmod((dir / "ZENTRACK.INI").c_str(), 0644);
    HostFileSystem files(dir.path().string(), {});
    files.write("ZENTRACK.INI", "new");
    EXPECT_EQ(dir.read("ZENTRACK.INI"), "new");
}

// A settings file that is a symbolic link: the file it names gets the new
// contents and the link stays, as for an append through the link; the
// temporary file is made beside the file it replaces.
TEST(HostFileSystem, WriteThroughASymbolicLinkReplacesItsTarget) {
    struct Case {
        const char* what;
        std::string linkText;  // relative to the working folder
    };
    // An empty linkText makes the link from the absolute path of the real file. CHAIN.INI builds
    // two steps: ZENTRACK.INI names CHAIN.INI, which names the real file.
    const Case cases[] = {
        {"absolute link into another folder", ""},
        {"relative link into another folder", "../elsewhere/settings.ini"},
        {"link to a link", "CHAIN.INI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkDir root;
        fs::create_directory(root / "work");
        fs::create_directory(root / "elsewhere");
        const fs::path real = root / "elsewhere" / "settings.ini";
        testing::writeTextFile(real, "old");
        ::chmod(real.c_str(), 0600);
        const fs::path work = root / "work";
        if (c.linkText == "CHAIN.INI") {
            fs::create_symlink(real, work / "CHAIN.INI");
            fs::create_symlink("CHAIN.INI", work / "ZENTRACK.INI");
        } else {
            // A relative link is resolved from the folder that holds it, so ../elsewhere leads
            // from work to its sibling, whatever the current directory of the process is.
            fs::create_symlink(c.linkText.empty() ? real : fs::path(c.linkText), work / "ZENTRACK.INI");
        }
        HostFileSystem files(work.string(), {});
        files.write("ZENTRACK.INI", "new");
        files.append("ZENTRACK.INI", "+more");
        EXPECT_TRUE(fs::is_symlink(work / "ZENTRACK.INI"));
        EXPECT_EQ(testing::readTextFile(real), "new+more");
        EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        // Any temporary file would be beside the target, so this folder is the one to check for
        // leftovers.
        EXPECT_EQ(namesIn(root / "elsewhere"), std::vector<std::string>{"settings.ini"});
    }
}

// Only regular files are replaced: a FIFO, a device, a folder, or a link
// to one of them stays what it is and the write fails with a message.
TEST(HostFileSystem, WriteReplacesOnlyRegularFiles) {
    struct Case {
        const char* what;
        // For a link this names what it leads to, not the link itself.
        const char* kind;  // in the message
        bool (*make)(const fs::path& path);  // false: cannot run here
    } const cases[] = {
        {"FIFO", "a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
        // The same device as /dev/null; only root may make one.
        {"character device", "a character device",
         [](const fs::path& p) { return ::getuid() == 0 && ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
        {"folder", "a folder", [](const fs::path& p) { return fs::create_directory(p); }},
        {"link to a FIFO", "a FIFO",
         [](const fs::path& p) {
             const fs::path fifo = p.parent_path() / "fifo";
             return ::mkfifo(fifo.c_str(), 0600) == 0 && ::symlink("fifo", p.c_str()) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkDir dir;
        const fs::path target = dir / "OUT.TXT";
        // A case that cannot be set up, such as the device without root, is passed over with a
        // note. GTEST_SKIP would leave the whole test and lose the remaining cases.
        if (!c.make(target)) {
            std::printf("skipped: %s cannot be made here\n", c.what);
            continue;
        }
        // fs::status follows links, so for the link case this is the type of the FIFO. Had the
        // write put a regular file in place of the link, the comparison below would differ.
        const fs::file_status before = fs::status(target);
        HostFileSystem files(dir.path().string(), {});
        try {
            files.write("OUT.TXT", "data");
            ADD_FAILURE() << "written";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.kind), std::string::npos) << e.what();
        }
        EXPECT_EQ(fs::status(target).type(), before.type());
        for (const std::string& name : namesIn(dir.path())) EXPECT_NE(name[0], '.') << name;
    }
}

TEST(HostFileSystem, FilesAboveTheSizeLimitAreNotRead) {
    WorkDir dir;
    dir.write("BIG.TXT", std::string(2000, 'x'));
    dir.write("SMALL.TXT", std::string(1000, 'x'));
    HostFileSystem files(dir.path().string(), {});
    // The limit is inclusive: a file of exactly 1000 bytes is read, one of 2000 throws. A missing
    // file still gives nullopt, so too large and absent stay distinct.
    files.limitFileSize(1000);
    EXPECT_EQ(files.read("small.txt")->size(), 1000u);
    EXPECT_THROW(files.read("BIG.TXT"), FileError);
    EXPECT_FALSE(files.read("NONE.TXT"));
}

// A folder that others may place links in: a link is neither read nor
// followed by a write, which replaces the link itself.
TEST(HostFileSystem, WithoutLinksFollowedALinkIsNeitherReadNorWrittenThrough) {
    WorkDir root;
    fs::create_directory(root / "cache");
    const fs::path victim = root / "victim";
    testing::writeTextFile(victim, "precious");
    fs::create_symlink(victim, root / "cache" / "GP-1.CACHE");
    HostFileSystem files((root / "cache").string(), {});
    files.doNotFollowLinks();
    // The link is reported like a missing file, without an exception.
    EXPECT_FALSE(files.read("GP-1.CACHE"));
    files.write("GP-1.CACHE", "new");
    EXPECT_EQ(testing::readTextFile(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(root / "cache" / "GP-1.CACHE"));
    // The name now belongs to a regular file, so the same object that refused the link reads it.
    EXPECT_EQ(files.read("GP-1.CACHE"), "new");
    // A FIFO is not opened for reading (which would wait for a writer).
    ASSERT_EQ(::mkfifo((root / "cache" / "GP-2.CACHE").c_str(), 0600), 0);
    EXPECT_FALSE(files.read("GP-2.CACHE"));
}

// Temporary files that a killed write left behind are removed by the next
// write of the same file: those of a process that no longer runs and those
// older than a minute. Everything else stays.
TEST(HostFileSystem, WriteRemovesOnlyItsOwnStaleTemporaryFiles) {
    // The child ends at once and is waited for, which gives a process id that is no longer
    // running. Without the wait it would remain as a zombie, and its id would still exist.
    pid_t gone = ::fork();
    // _exit skips the exit handlers and stream flushing that the child inherited from the test
    // program.
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string goneTemp = ".ZENTRACK.INI." + std::to_string(gone) + ".a1B2c3";
    // The parent of the test program serves as another process that is still running.
    const std::string liveTemp = ".ZENTRACK.INI." + std::to_string(::getppid()) + ".a1B2c3";
    struct Case {
        std::string name;
        bool old;  // two minutes old
        bool removed;
    };
    // A name qualifies as a dot, the file name in the same case, an optional process id and
    // exactly six characters, so endings of five or seven characters stay even when old. A fresh
    // file goes only if its process is gone; without an id, age alone decides. An old one goes
    // even if its process still runs, as the Qw3rty case shows.
    const Case cases[] = {
        {goneTemp, false, true},
        {liveTemp, false, false},
        {liveTemp + "x", true, false},
        {".ZENTRACK.INI.Xy12Zq", true, true},
        {".ZENTRACK.INI.Xy12Zq", false, false},
        {".ZENTRACK.INI." + std::to_string(::getppid()) + ".Qw3rty", true, true},
        {".ZENTRACK.CTY.Xy12Zq", true, false},
        {".zentrack.ini.Xy12Zq", true, false},
        {".ZENTRACK.INI.Xy12Z", true, false},
        {".ZENTRACK.INI.Xy12Zq.bak", true, false},
        {"ZENTRACK.INI.Xy12Zq", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkDir dir;
        dir.write("ZENTRACK.INI", "old");
        dir.write(c.name, "left behind");
        if (c.old) {
            // 120 seconds is well past the one-minute age, so slow test runs do not matter.
            const std::time_t then = std::time(nullptr) - 120;
            const utimbuf times{then, then};
            ::utime((dir / c.name).c_str(), &times);
        }
        HostFileSystem files(dir.path().string(), {});
        files.write("ZENTRACK.INI", "new");
        EXPECT_EQ(dir.read("ZENTRACK.INI"), "new");
        EXPECT_EQ(dir.has(c.name), !c.removed);
        EXPECT_EQ(namesIn(dir.path()).size(), c.removed ? 1u : 2u);
    }
    // A folder or a link of such a name is never removed.
    WorkDir dir;
    // Folder and Linked have six letters each, so both names fit the temporary pattern and only
    // their file type keeps them. The folder and the link's target are made old below, so age does
    // not protect them either.
    fs::create_directory(dir / ".ZENTRACK.INI.Folder");
    fs::create_symlink("ZENTRACK.CTY", dir / ".ZENTRACK.INI.Linked");
    dir.write("ZENTRACK.CTY", "cities");
    const std::time_t then = std::time(nullptr) - 120;
    const utimbuf times{then, then};
    ::utime((dir / ".ZENTRACK.INI.Folder").c_str(), &times);
    ::utime((dir / "ZENTRACK.CTY").c_str(), &times);
    HostFileSystem files(dir.path().string(), {});
    files.write("ZENTRACK.INI", "new");
    EXPECT_TRUE(fs::is_directory(dir / ".ZENTRACK.INI.Folder"));
    EXPECT_TRUE(fs::is_symlink(dir / ".ZENTRACK.INI.Linked"));
}

TEST(HostFileSystem, NamesWithPathsAreRefused) {
    WorkDir outer;
    fs::create_directory(outer / "work");
    outer.write("secret.txt", "outside");
    HostFileSystem files((outer / "work").string(), {});
    // Both kinds of slash are refused, and so is a..b, where two dots inside a plain name are
    // enough. Changing calls throw, while read and exists answer as if there were no such file.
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
    // The first data folder does not exist and must be passed over without an error.
    HostFileSystem files(work.path().string(), {(work / "missing").string(), first.path().string(), second.path().string()});
    EXPECT_EQ(files.findDataFile("ZENTRACK.MAP"), (second / "zentrack.map").string());
    EXPECT_EQ(files.readDataFile("ZENTRACK.MAP"), "second map");
    EXPECT_EQ(files.readDataFile("ZENTRACK.CTY"), "first cities");
    work.write("ZENTRACK.MAP", "own map");
    // The file was added after the object was built, so the working folder has to be searched
    // again on each call.
    EXPECT_EQ(files.readDataFile("zentrack.map"), "own map");
    EXPECT_EQ(files.findDataFile("NONE.DAT"), std::nullopt);
    EXPECT_FALSE(files.exists("ZENTRACK.CTY"));  // data folders are not the working folder
}

TEST(HostFileSystem, DefaultDataFoldersFollowTheDataDirOption) {
    auto dirsFor = [](std::vector<std::string> args) {
        // The program name goes in before the pointers are collected, since inserting can move the
        // strings and leave earlier pointers dangling.
        args.insert(args.begin(), "zentrack");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        return defaultDataDirs(parseCommandLine(static_cast<int>(argv.size()), argv.data()), argv[0]);
    };
    // A folder given by the option replaces the default list instead of being added to it.
    EXPECT_EQ(dirsFor({"--data-dir=/opt/maps"}), std::vector<std::string>{"/opt/maps"});
    EXPECT_TRUE(dirsFor({"--data-dir="}).empty());
    // This test program runs from its build folder: the source tree's data
    // comes last, after the XDG and installed data folders.
    auto fallback = dirsFor({});
    // An assertion that ends the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(fallback.empty());
    EXPECT_EQ(fallback.back(), ZENTRACK_SOURCE_DATA_DIR);
}

}  // namespace
}  // namespace zentrack
