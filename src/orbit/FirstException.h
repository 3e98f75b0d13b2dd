// The first exception thrown on any of the threads that share a piece of
// work, kept so that the thread that started them throws it again once all
// have ended: a worker's failure reaches the caller instead of ending the
// program (an exception that leaves a std::thread's function calls
// std::terminate).
#pragma once

#include <atomic>
#include <exception>
#include <mutex>

namespace zentrack {

class FirstException {
public:
    // Runs work(); an exception it throws is kept (the first one only) and
    // the other threads see failed() from then on.
    template <typename Work>
    void run(const Work& work) noexcept {
        try {
            work();
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!first_) first_ = std::current_exception();
            failed_ = true;
        }
    }
    // Whether a thread has failed: the others stop taking new items.
    bool failed() const { return failed_; }
    // Throws the kept exception, if any. Call after every thread has ended.
    void rethrow() const {
        if (first_) std::rethrow_exception(first_);
    }

private:
    std::mutex mutex_;
    std::exception_ptr first_;
    std::atomic<bool> failed_{false};
};

}  // namespace zentrack
