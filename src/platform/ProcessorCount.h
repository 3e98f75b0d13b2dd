// How many processors this process may use: those of its CPU affinity
// (taskset, a cpuset), held to the CPU quota of its control group (a
// container's cpu.max, or cfs_quota_us under the first cgroup version),
// rounded up to whole processors. The batch commands start no more
// threads than that.
#pragma once

#include <optional>
#include <string>

namespace zentrack {

// The processors of the process's affinity mask (at least 1).
unsigned affinityProcessors();

// The processors a cgroup quota allows, rounded up: from the text of
// /proc/self/cgroup and the folder the cgroup file systems are mounted in
// (/sys/fs/cgroup). Every level from the process's group up to the root
// counts; none when no level sets a quota.
std::optional<unsigned> cgroupQuotaProcessors(const std::string& procSelfCgroup, const std::string& cgroupRoot);

// The processors of a cgroup v2 cpu.max text ("max 100000" or
// "150000 100000"), rounded up; none for no limit or a text it cannot read.
std::optional<unsigned> processorsOfCpuMax(const std::string& text);

// The smaller of the two above for this process (at least 1).
unsigned usableProcessors();

}  // namespace zentrack
