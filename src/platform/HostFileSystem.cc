#include "platform/HostFileSystem.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>
#include <fstream>
#include <iterator>

#include "platform/PosixIo.h"
#include "platform/ProgramEnd.h"
#include "platform/UpperCase.h"

#ifndef ZENTRACK_SOURCE_DATA_DIR
#define ZENTRACK_SOURCE_DATA_DIR ""
#endif
#ifndef ZENTRACK_INSTALLED_DATA_DIR
#define ZENTRACK_INSTALLED_DATA_DIR ""
#endif
#ifndef ZENTRACK_DATA_DIR_FROM_BINARY
#define ZENTRACK_DATA_DIR_FROM_BINARY ""
#endif

namespace fs = std::filesystem;

namespace zentrack {
namespace {

int errorCodeFor(int err) {
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return errorcode::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return errorcode::PermissionDenied;
    default:
        return errorcode::PathFileAccess;
    }
}

[[noreturn]] void fail(const std::string& name, const std::string& doing, int err) {
    throw FileError(errorCodeFor(err), name, "cannot " + doing + " " + name + ": " + std::strerror(err));
}

bool isRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The contents of a regular file that no symbolic link leads to.
std::optional<std::string> readWithoutLinks(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::string contents;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char buf[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        contents.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return contents;
}

// What a file that is not a regular one is, for the message that refuses
// to replace it.
std::string fileKind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::optional<std::string> readWhole(const fs::path& path) {
    if (!isRegularFile(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string contents(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) return std::nullopt;
    return contents;
}

// A temporary file of an unfinished write older than this is stale even
// when its writer may still run.
constexpr std::time_t StaleTempSeconds = 60;

bool isMkstempSuffix(std::string_view s) {
    return s.size() == 6 && std::all_of(s.begin(), s.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) != 0;
           });
}

// The writer's process id in a temporary name ".NAME.PID.XXXXXX"; 0 for
// the older form ".NAME.XXXXXX"; -1 when the name is no temporary file of
// NAME at all.
long tempFileWriter(const std::string& entry, const std::string& name) {
    const std::string prefix = "." + name + ".";
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) return -1;
    std::string_view rest = std::string_view(entry).substr(prefix.size());
    if (isMkstempSuffix(rest)) return 0;
    const std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot > 9 || !isMkstempSuffix(rest.substr(dot + 1))) return -1;
    long pid = 0;
    for (char c : rest.substr(0, dot)) {
        if (c < '0' || c > '9') return -1;
        pid = pid * 10 + (c - '0');
    }
    return pid > 0 ? pid : -1;
}

// Removes the temporary files that unfinished writes of 'name' left in
// 'dir' (the program was killed between creating and renaming one): those
// whose writer no longer runs, and those older than a minute. Nothing
// else is touched: other names, folders and links stay.
void removeStaleTempFiles(const fs::path& dir, const std::string& name) {
    const std::time_t now = std::time(nullptr);
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        const long writer = tempFileWriter(entry, name);
        if (writer < 0) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const bool writerGone = writer > 0 && ::kill(static_cast<pid_t>(writer), 0) != 0 && errno == ESRCH;
        if (writerGone || now - st.st_mtime > StaleTempSeconds) ::unlink(it->path().c_str());
    }
}

// The file a write replaces: a symbolic link is followed, so that the file
// it names gets the new contents (as an append through the link does) and
// the link stays.
fs::path replacedFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_symlink(path, ec)) return path;
    fs::path resolved = fs::weakly_canonical(path, ec);
    return ec ? path : resolved;
}

mode_t newFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           name.find("..") == std::string::npos;
}

bool matchesDosPattern(const std::string& pattern, const std::string& name) {
    std::string p = upper(pattern == "*.*" ? "*" : pattern), n = upper(name);
    std::size_t pi = 0, ni = 0, star = std::string::npos, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = ni;
        } else if (star != std::string::npos) {
            pi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

std::optional<fs::path> findNoCase(const fs::path& dir, const std::string& name) {
    if (!isPlainFileName(name)) return std::nullopt;
    if (isRegularFile(dir / name)) return dir / name;
    std::string wanted = upper(name);
    std::vector<std::string> found;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (upper(entry) == wanted && isRegularFile(it->path())) found.push_back(entry);
    }
    if (found.empty()) return std::nullopt;
    return dir / *std::min_element(found.begin(), found.end());
}

HostFileSystem::HostFileSystem(std::string workDir, std::vector<std::string> dataDirs)
    : workDir_(workDir.empty() ? fs::path(".") : fs::path(workDir)) {
    for (auto& d : dataDirs)
        if (!d.empty()) dataDirs_.emplace_back(d);
}

bool HostFileSystem::exists(const std::string& name) { return findNoCase(workDir_, name).has_value(); }

std::vector<std::string> HostFileSystem::list(const std::string& pattern) {
    std::vector<std::string> names;
    if (pattern.find_first_of("/\\") != std::string::npos) return names;
    std::error_code ec;
    for (fs::directory_iterator it(workDir_, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        // Names starting with a dot are not DOS names (and include the
        // temporary files of an unfinished write).
        if (entry.empty() || entry[0] == '.') continue;
        if (matchesDosPattern(pattern, entry) && isRegularFile(it->path())) names.push_back(entry);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        std::string ua = upper(a), ub = upper(b);
        return ua != ub ? ua < ub : a < b;
    });
    return names;
}

void HostFileSystem::checkSize(const std::string& name, const fs::path& path) const {
    if (largestFile_ == UINTMAX_MAX) return;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > largestFile_)
        throw FileError(errorcode::PathFileAccess, name,
                        "cannot read " + name + ": it holds more than " + std::to_string(largestFile_ >> 20) + " MB");
}

std::optional<std::string> HostFileSystem::read(const std::string& name) {
    if (!followLinks_) return isPlainFileName(name) ? readWithoutLinks(workDir_ / name) : std::nullopt;
    auto path = findNoCase(workDir_, name);
    if (!path) return std::nullopt;
    checkSize(name, *path);
    return readWhole(*path);
}

void HostFileSystem::write(const std::string& name, const std::string& contents) {
    if (!isPlainFileName(name))
        throw FileError(errorcode::PathFileAccess, name, "not a plain file name: " + name);
    // Without links followed, a link in the file's place is replaced
    // itself, and the file it names stays untouched.
    auto existing = followLinks_ ? findNoCase(workDir_, name) : std::nullopt;
    const fs::path target = followLinks_ ? replacedFile(existing ? *existing : workDir_ / name) : workDir_ / name;
    mode_t mode = newFileMode();
    struct stat st {};
    const bool found = (followLinks_ ? ::stat(target.c_str(), &st) : ::lstat(target.c_str(), &st)) == 0;
    if (found && !S_ISREG(st.st_mode) && (followLinks_ || !S_ISLNK(st.st_mode))) {
        // A device, a FIFO or a folder would become a regular file.
        throw FileError(errorcode::PathFileAccess, name,
                        "cannot write " + name + ": it is " + fileKind(st.st_mode) + ", not a regular file");
    }
    if (found && S_ISREG(st.st_mode)) {
        // A file that may not be written is not replaced either, although
        // the folder would allow it; without any write permission bit this
        // holds for root too, as on DOS for a read-only file.
        if ((st.st_mode & 0222) == 0) fail(name, "write", EACCES);
        if (::access(target.c_str(), W_OK) != 0) fail(name, "write", errno);
        mode = st.st_mode & 07777;
    }

    const fs::path folder = target.parent_path();
    const std::string fileName = target.filename().string();
    removeStaleTempFiles(folder, fileName);
    // The writer's process id in the name tells a later write whether the
    // file is stale.
    std::string tmpl = (folder / ("." + fileName + "." + std::to_string(::getpid()) + ".XXXXXX")).string();
    std::vector<char> temp(tmpl.begin(), tmpl.end());
    temp.push_back('\0');
    int fd = ::mkstemp(temp.data());
    if (fd < 0) fail(name, "write", errno);
    auto abandon = [&](int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.data());
        fail(name, "write", err);
    };
    if (!writeAll(fd, contents)) abandon(errno);
    if (::fchmod(fd, mode) != 0) abandon(errno);
    if (::fsync(fd) != 0) abandon(errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) abandon(errno);
    if (::rename(temp.data(), target.c_str()) != 0) abandon(errno);
    // Make the rename itself durable; a failure here changes nothing.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

void HostFileSystem::append(const std::string& name, const std::string& contents) {
    if (!isPlainFileName(name))
        throw FileError(errorcode::PathFileAccess, name, "not a plain file name: " + name);
    auto existing = findNoCase(workDir_, name);
    fs::path target = existing ? *existing : workDir_ / name;
    int fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) fail(name, "append to", errno);
    struct stat st {};
    off_t oldSize = ::fstat(fd, &st) == 0 ? st.st_size : -1;
    if (!writeAll(fd, contents)) {
        int err = errno;
        // Leave no half-written line behind.
        if (oldSize >= 0) (void)!::ftruncate(fd, oldSize);
        ::close(fd);
        fail(name, "append to", err);
    }
    if (::close(fd) != 0) fail(name, "append to", errno);
}

std::string HostFileSystem::currentDirectory() {
    std::error_code ec;
    fs::path abs = fs::absolute(workDir_, ec);
    return (ec ? workDir_ : abs.lexically_normal()).string();
}

std::optional<std::string> HostFileSystem::findDataFile(const std::string& name) {
    if (auto p = findNoCase(workDir_, name)) return p->string();
    for (const auto& dir : dataDirs_)
        if (auto p = findNoCase(dir, name)) return p->string();
    return std::nullopt;
}

std::optional<std::string> HostFileSystem::readDataFile(const std::string& name) {
    auto path = findDataFile(name);
    if (!path) return std::nullopt;
    return readWhole(*path);
}

bool makeFolders(const std::string& path, std::string& reason) {
    std::error_code ec;
    if (path.empty()) {
        reason = "no folder name";
        return false;
    }
    fs::create_directories(fs::path(path), ec);
    // create_directories reports an error for a path ending in '/' that
    // exists; what counts is whether a folder is there now.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    if (::stat(path.c_str(), &st) == 0) reason = "not a folder";
    else reason = ec ? ec.message() : std::strerror(errno);
    return false;
}

std::vector<std::string> dataDirsFor(const CommandLineOptions& options, const Environment& env,
                                     const std::string& installedDir, const std::string& sourceTreeDir) {
    if (options.dataDir) {
        if (options.dataDir->empty()) return {};
        // Absolute, so that it still holds after a change of working folder.
        std::error_code ec;
        fs::path dir = fs::absolute(*options.dataDir, ec);
        return {(ec ? fs::path(*options.dataDir) : dir.lexically_normal()).string()};
    }
    std::vector<std::string> candidates;
    if (auto home = xdgHomeDir(env, "XDG_DATA_HOME", ".local/share")) candidates.push_back(*home);
    for (const auto& dir : xdgDirList(env, "XDG_DATA_DIRS", {"/usr/local/share", "/usr/share"}))
        candidates.push_back(dir);
    for (auto& dir : candidates) dir = (fs::path(dir) / "zentrack").string();
    candidates.push_back(installedDir);
    candidates.push_back(sourceTreeDir);
    // Each folder once, at its first place.
    std::vector<std::string> dirs;
    std::vector<fs::path> normal;
    for (const auto& dir : candidates) {
        if (dir.empty()) continue;
        fs::path n = (fs::path(dir) / "").lexically_normal();
        if (std::find(normal.begin(), normal.end(), n) != normal.end()) continue;
        normal.push_back(n);
        dirs.push_back(dir);
    }
    return dirs;
}

std::vector<std::string> defaultDataDirs(const CommandLineOptions& options, const char* argv0) {
    // A binary in its build folder (the folder holds CMakeCache.txt) can
    // fall back on the data of the source tree it was built from.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argv0 && std::strchr(argv0, '/')) exe = fs::absolute(argv0, ec);
    std::string source = ZENTRACK_SOURCE_DATA_DIR;
    bool inBuildFolder = !exe.empty() && fs::exists(exe.parent_path() / "CMakeCache.txt", ec);
    // An installed binary finds its data beside it (bin/../share/zentrack),
    // wherever the installation was put; a binary in its build folder uses
    // the folder of the configured installation prefix.
    std::string installed = ZENTRACK_INSTALLED_DATA_DIR;
    std::string besideBinary = ZENTRACK_DATA_DIR_FROM_BINARY;
    if (!exe.empty() && !inBuildFolder && !besideBinary.empty())
        installed = (exe.parent_path() / besideBinary).lexically_normal().string();
    return dataDirsFor(options, hostEnvironment(), installed, inBuildFolder ? source : "");
}

}  // namespace zentrack
