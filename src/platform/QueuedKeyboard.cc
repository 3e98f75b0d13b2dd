/*
 * Gives out queued keys first in, first out, after the host's events have been handled.
 */
#include "platform/QueuedKeyboard.h"

#include "platform/ProgramEnd.h"

namespace zentrack {

std::string QueuedKeyboard::poll() {
    takeEvents();
    // Comes before the queue is read, so a quit wins over keys typed ahead.
    endIfQuitRequested();
    presentIfDue();
    if (keys_.empty()) return "";
    std::string key = keys_.front();
    keys_.pop_front();
    return key;
}

void QueuedKeyboard::queueKey(const std::string& key) {
    if (keys_.size() < MaxQueuedKeys) keys_.push_back(key);
}

void QueuedKeyboard::endIfQuitRequested() const {
    if (quit_) throw QuitRequested{};
}

}  // namespace zentrack
