/*
 * Works out how many processors this process may keep busy. usableProcessors starts from the
 * affinity mask and passes the text of /proc/self/cgroup to cgroupQuotaProcessors, which reads the
 * quota files from the process's group up to the root and keeps the lowest limit. Throughout the
 * quota code nullopt means "no limit", so a missing or unreadable quota file does not lower the
 * result.
 */
#include "platform/ProcessorCount.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace zentrack {

namespace {

std::optional<std::string> fileText(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whole processors for a quota over a period (microseconds each).
std::optional<unsigned> processorsOfQuota(long long quota, long long period) {
    // The first cgroup version writes a quota of -1 for no limit.
    if (quota <= 0 || period <= 0) return std::nullopt;
    // 150000 over 100000 is 1.5 and gives 2; 50000 over 100000 gives 1. The clamp also keeps the
    // cast to unsigned in range.
    const double processors = std::ceil(static_cast<double>(quota) / static_cast<double>(period));
    return static_cast<unsigned>(std::clamp(processors, 1.0, 65536.0));
}

std::optional<unsigned> smaller(std::optional<unsigned> a, std::optional<unsigned> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

// The folders from root + group up to root.
std::vector<std::string> levels(const std::string& root, std::string group) {
    // For root "/sys/fs/cgroup" and group "/a/b" this gives /sys/fs/cgroup/a/b, /sys/fs/cgroup/a
    // and /sys/fs/cgroup. The group "/" is stripped to nothing and gives the root alone.
    std::vector<std::string> out;
    while (!group.empty() && group.back() == '/') group.pop_back();
    for (;;) {
        out.push_back(root + group);
        if (group.empty()) break;
        const std::size_t slash = group.rfind('/');
        group = slash == std::string::npos ? std::string() : group.substr(0, slash);
    }
    return out;
}

std::optional<long long> wholeNumber(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::istringstream in(*text);
    long long v = 0;
    if (!(in >> v)) return std::nullopt;
    return v;
}

}  // namespace

unsigned affinityProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Pid 0 means the calling thread; if the mask cannot be read, one processor is assumed.
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

std::optional<unsigned> processorsOfCpuMax(const std::string& text) {
    std::istringstream in(text);
    std::string quota;
    long long period = 0;
    // The quota is read as a word first, because it may be "max" instead of a number.
    if (!(in >> quota >> period) || quota == "max") return std::nullopt;
    std::istringstream q(quota);
    long long value = 0;
    // The eof test refuses a number with something behind it, such as "150000x".
    if (!(q >> value) || !q.eof()) return std::nullopt;
    return processorsOfQuota(value, period);
}

// A group is also bound by the limits of the groups above it: with 4 processors allowed in its own
// group and 2 in the parent, the result is 2.
std::optional<unsigned> cgroupQuotaProcessors(const std::string& procSelfCgroup, const std::string& cgroupRoot) {
    std::optional<unsigned> result;
    std::istringstream lines(procSelfCgroup);
    for (std::string line; std::getline(lines, line);) {
        // hierarchy-ID:controllers:path
        const std::size_t first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string group = line.substr(second + 1);
        // A line such as "0::/a/b": hierarchy 0 with no controllers named.
        if (line.substr(0, first) == "0" && controllers.empty()) {
            // The unified hierarchy: cpu.max at every level, mounted at the
            // root itself or at its "unified" folder on hybrid systems.
            for (const std::string& mount : {cgroupRoot, cgroupRoot + "/unified"})
                for (const std::string& folder : levels(mount, group))
                    if (const auto text = fileText(folder + "/cpu.max"))
                        result = smaller(result, processorsOfCpuMax(*text));
            continue;
        }
        std::istringstream names(controllers);
        bool cpu = false;
        // Whole names are compared, so "cpuset" or "cpuacct" alone does not count as "cpu".
        for (std::string name; std::getline(names, name, ',');) cpu = cpu || name == "cpu";
        if (!cpu) continue;
        // The controller may be mounted under the full list, such as "cpu,cpuacct", or plainly as
        // "cpu". If both lead to the same files, reading them twice does not change the minimum.
        for (const std::string& mount : {cgroupRoot + "/" + controllers, cgroupRoot + "/cpu"})
            for (const std::string& folder : levels(mount, group)) {
                const auto quota = wholeNumber(fileText(folder + "/cpu.cfs_quota_us"));
                const auto period = wholeNumber(fileText(folder + "/cpu.cfs_period_us"));
                if (quota && period) result = smaller(result, processorsOfQuota(*quota, *period));
            }
    }
    return result;
}

unsigned usableProcessors() {
    unsigned processors = affinityProcessors();
    // Without a readable cgroup file or a quota the affinity count stands.
    if (const auto text = fileText("/proc/self/cgroup"))
        if (const auto quota = cgroupQuotaProcessors(*text, "/sys/fs/cgroup")) processors = std::min(processors, *quota);
    return std::max(1u, processors);
}

}  // namespace zentrack
