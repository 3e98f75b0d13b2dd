// A failure on one of several threads reaches the thread that started them.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "orbit/FirstException.h"

namespace zentrack {
namespace {

TEST(FirstException, TheFirstFailureOfAnyThreadIsThrownAgainAfterAllEnded) {
    FirstException failure;
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int k = 0; k < 4; ++k) {
        threads.emplace_back([&, k] {
            failure.run([&] {
                if (k == 2) throw std::runtime_error("worker 2 failed");
            });
            ++finished;
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(finished, 4);  // run() itself never lets the exception out
    EXPECT_TRUE(failure.failed());
    try {
        failure.rethrow();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "worker 2 failed");
    }
}

TEST(FirstException, NothingIsThrownWhenNoThreadFailed) {
    FirstException failure;
    int ran = 0;
    failure.run([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(failure.failed());
    EXPECT_NO_THROW(failure.rethrow());
}

}  // namespace
}  // namespace zentrack
