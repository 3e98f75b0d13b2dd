// The keyboard of a front end that gathers keys from the host's events
// (the window's key and text events, the terminal's input bytes) into a
// queue of DOS keys, as the keyboard buffer of a PC does.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "platform/Keyboard.h"

namespace zentrack {

class QueuedKeyboard : public Keyboard {
public:
    // Keys typed ahead beyond this are dropped, as a full keyboard buffer does.
    static constexpr std::size_t MaxQueuedKeys = 64;

    // Takes the host's waiting events, ends the run with QuitRequested once
    // a quit was asked for, shows the screen when a picture is due, then
    // gives the oldest queued key or "".
    std::string poll() final;

protected:
    // Reads the events that are waiting, without waiting for more; keys go
    // to queueKey, a closed window or a lost terminal to requestQuit.
    virtual void takeEvents() = 0;
    // Presents the display when it changed and a picture is due.
    virtual void presentIfDue() = 0;

    void queueKey(const std::string& key);
    bool keyWaiting() const { return !keys_.empty(); }
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    // Throws QuitRequested once requestQuit was called.
    void endIfQuitRequested() const;

private:
    std::deque<std::string> keys_;
    bool quit_ = false;
};

}  // namespace zentrack
