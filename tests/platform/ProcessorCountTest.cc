// The processors a process may use: its affinity mask (as taskset sets
// it) and the CPU quota of its control group, both cgroup versions, at
// every level of the group's path.
#include <gtest/gtest.h>

#include <sched.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/ProcessorCount.h"

namespace zentrack {
namespace {

TEST(ProcessorCount, CpuMaxRoundsUpToWholeProcessors) {
    struct Case {
        const char* text;
        std::optional<unsigned> processors;
    };
    const Case cases[] = {
        {"max 100000\n", std::nullopt}, {"100000 100000\n", 1u}, {"150000 100000\n", 2u}, {"50000 100000", 1u},
        {"400000 100000\n", 4u},       {"1 1000000\n", 1u},     {"", std::nullopt},     {"lots 100000", std::nullopt},
        {"-1 100000", std::nullopt},   {"100000 0", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(processorsOfCpuMax(c.text), c.processors);
    }
}

class CgroupTree : public testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() / ("zentrack-cgroup-" + std::to_string(getpid()));
        std::filesystem::remove_all(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    void put(const std::string& file, const std::string& text) {
        const std::filesystem::path path = root_ / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    std::string root() const { return root_.string(); }
    std::filesystem::path root_;
};

// The unified hierarchy: the smallest quota from the group up to the root.
TEST_F(CgroupTree, UnifiedHierarchyTakesTheSmallestQuotaOnThePath) {
    put("a/cpu.max", "300000 100000\n");
    put("a/b/cpu.max", "max 100000\n");
    put("a/b/c/cpu.max", "max 100000\n");
    EXPECT_EQ(cgroupQuotaProcessors("0::/a/b/c\n", root()), 3u);
    put("a/b/cpu.max", "120000 100000\n");
    EXPECT_EQ(cgroupQuotaProcessors("0::/a/b/c\n", root()), 2u);
    // A group without any quota, and a group folder the process cannot see
    // (a container's namespace) whose root has one.
    EXPECT_EQ(cgroupQuotaProcessors("0::/elsewhere\n", root()), std::nullopt);
    put("cpu.max", "100000 100000\n");
    EXPECT_EQ(cgroupQuotaProcessors("0::/not/mounted/here\n", root()), 1u);
}

// The first version: cfs_quota_us over cfs_period_us of the cpu controller.
TEST_F(CgroupTree, FirstVersionReadsTheCpuControllersQuota) {
    put("cpu,cpuacct/docker/x/cpu.cfs_quota_us", "250000\n");
    put("cpu,cpuacct/docker/x/cpu.cfs_period_us", "100000\n");
    put("cpu,cpuacct/cpu.cfs_quota_us", "-1\n");
    put("cpu,cpuacct/cpu.cfs_period_us", "100000\n");
    EXPECT_EQ(cgroupQuotaProcessors("12:memory:/docker/x\n4:cpu,cpuacct:/docker/x\n0::/\n", root()), 3u);
    EXPECT_EQ(cgroupQuotaProcessors("4:cpu,cpuacct:/\n", root()), std::nullopt);
    EXPECT_EQ(cgroupQuotaProcessors("12:memory:/docker/x\n", root()), std::nullopt);
}

// As under taskset -c 0: an affinity mask of one processor counts one,
// and so does the count the batch commands use.
TEST(ProcessorCount, AnAffinityOfOneProcessorCountsOne) {
    cpu_set_t before;
    CPU_ZERO(&before);
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(affinityProcessors(), static_cast<unsigned>(CPU_COUNT(&before)));
    int first = 0;
    while (!CPU_ISSET(first, &before)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(affinityProcessors(), 1u);
    EXPECT_EQ(usableProcessors(), 1u);
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_GE(usableProcessors(), 1u);
    EXPECT_LE(usableProcessors(), affinityProcessors());
}

}  // namespace
}  // namespace zentrack
