/*
 * Plays a key script as keyboard and clock at once. poll() and sleepUntil() share the script
 * position next_ and the running wait waitEnd_, so whichever meets a wait token first starts it,
 * and either can end it. next_ stays on the wait token while the wait runs and moves on when it
 * ends. Civil time is clockStart_ plus nowMicros_, passed through setting_.
 */
#include "platform/HeadlessFrontEnd.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/ProgramEnd.h"

namespace zentrack {

HeadlessFrontEnd::HeadlessFrontEnd(KeyScript script, VirtualDisplay& display, CivilMicros clockStart)
    : script_(std::move(script)), display_(display), clockStart_(clockStart) {}

std::unique_ptr<FrontEnd> makeHeadlessFrontEnd(const CommandLineOptions& options, VirtualDisplay& display) {
    CivilMicros start = options.clockStart ? *options.clockStart : hostLocalNow();
    return std::make_unique<HeadlessFrontEnd>(options.keys, display, start);
}

void HeadlessFrontEnd::capture(const KeyToken& token) {
    if (token.kind == KeyToken::Kind::Shot) {
        display_.writePng(token.path);
        return;
    }
    std::ofstream out(token.path, std::ios::binary | std::ios::trunc);
    out << display_.textDump();
    // Closing flushes the buffer, so a write that fails this late still shows in the stream state
    // tested next.
    out.close();
    if (!out) throw FileError(errorcode::PathFileAccess, token.path, "cannot write the text dump " + token.path);
}

std::string HeadlessFrontEnd::poll() {
    for (;;) {
        // A wait of 0.002 s begun at 5000 ends at 7000: two polls return empty and tick to 6000
        // and 7000, and the third goes on to the next token.
        if (waitEnd_) {
            if (nowMicros_ < *waitEnd_) {
                tick();
                return "";
            }
            waitEnd_.reset();
            ++next_;
            continue;
        }
        if (next_ >= script_.size()) throw ScriptExhausted{};
        const KeyToken& token = script_[next_];
        switch (token.kind) {
        case KeyToken::Kind::Key:
            ++next_;
            return token.key;
        case KeyToken::Kind::Wait:
            waitEnd_ = nowMicros_ + std::llround(token.seconds * 1e6);
            break;
        case KeyToken::Kind::Shot:
        case KeyToken::Kind::Text:
            ++next_;
            capture(token);
            break;
        }
    }
}

double HeadlessFrontEnd::timeOfDay() {
    tick();
    return setting_.timeOfDay(clockStart_ + nowMicros_);
}

std::string HeadlessFrontEnd::dateText() { return setting_.dateText(clockStart_ + nowMicros_); }

bool HeadlessFrontEnd::setTime(const std::string& hhmmss) { return setting_.setTime(hhmmss, clockStart_ + nowMicros_); }

bool HeadlessFrontEnd::setDate(const std::string& mmddyyyy) {
    return setting_.setDate(mmddyyyy, clockStart_ + nowMicros_);
}

double HeadlessFrontEnd::monotonicSeconds() {
    tick();
    return static_cast<double>(nowMicros_) / 1e6;
}

void HeadlessFrontEnd::sleepUntil(double t) {
    if (std::isnan(t)) return;
    // Far beyond any run; keeps the conversion in range.
    constexpr double Farthest = 1e15;
    std::int64_t target = std::llround(std::min(t, Farthest) * 1e6);
    for (;;) {
        if (nowMicros_ >= target) return;
        if (waitEnd_) {
            if (*waitEnd_ <= target) {
                // Clock reads tick without looking at the wait, so its end may already have
                // passed; the maximum keeps the clock from running backwards.
                nowMicros_ = std::max(nowMicros_, *waitEnd_);
                waitEnd_.reset();
                ++next_;
                return;
            }
            // The wait outlasts the sleep and stays set for a later poll or sleep to finish.
            nowMicros_ = target;
            return;
        }
        if (next_ >= script_.size()) {
            nowMicros_ = target;
            return;
        }
        const KeyToken& token = script_[next_];
        if (token.kind != KeyToken::Kind::Wait) return;  // a key is due, or a capture for the next poll
        waitEnd_ = nowMicros_ + std::llround(token.seconds * 1e6);
    }
}

}  // namespace zentrack
