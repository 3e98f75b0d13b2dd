// The terminal front end on a POSIX terminal.
#include "platform/TerminalFrontEnd.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/CivilTime.h"
#include "platform/FrontEnd.h"
#include "platform/HostShell.h"
#include "platform/ProgramEnd.h"
#include "platform/QueuedKeyboard.h"
#include "platform/TerminalKeys.h"
#include "platform/TerminalRender.h"

namespace zentrack {
namespace {

// At most this many pictures a second while the program is busy drawing.
constexpr double FrameInterval = 1.0 / 30.0;
// A lone ESC is the ESC key when nothing follows within this time.
constexpr double EscapeTimeout = 0.1;
// How long the terminal may take to answer the device attributes request.
constexpr double AttributesTimeout = 0.5;

// What the terminal needs to be given back: the settings before the run and
// the bytes that undo the program's modes. Kept at file level because the
// signal handlers and the terminate handler restore the terminal from
// them; only one terminal front end exists at a time.
struct termios savedTermios {};
volatile sig_atomic_t terminalTaken = 0;
// Reset colours, default cursor shape, line wrap on, cursor shown, normal
// screen.
constexpr char RestoreBytes[] = "\x1b[0m\x1b[0 q\x1b[?7h\x1b[?25h\x1b[?1049l";
// Alternate screen, line wrap off (writing the last cell never scrolls),
// underline cursor as on the DOS screen.
constexpr char TakeBytes[] = "\x1b[?1049h\x1b[?7l\x1b[4 q";

// Signals seen, for the next poll or sleep to act on.
volatile sig_atomic_t quitSignal = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t stopAsked = 0;
volatile sig_atomic_t continued = 0;
// Write end of the pipe that wakes a sleeping poll() when a signal comes.
int wakeFd = -1;

// Async-signal-safe: write() and tcsetattr() only.
void restoreTerminalNow() {
    if (!terminalTaken) return;
    terminalTaken = 0;
    std::size_t left = sizeof RestoreBytes - 1;
    const char* p = RestoreBytes;
    while (left > 0) {
        ssize_t n = ::write(STDOUT_FILENO, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &savedTermios);
}

void wake() {
    if (wakeFd < 0) return;
    int saved = errno;
    char byte = 1;
    (void)!::write(wakeFd, &byte, 1);
    errno = saved;
}

void onQuitSignal(int sig) {
    if (quitSignal) {
        // Asked twice: the program did not end by itself, so end now, with
        // the terminal given back first.
        restoreTerminalNow();
        ::signal(sig, SIG_DFL);
        ::raise(sig);
        return;
    }
    quitSignal = sig;
    wake();
}

void onResize(int) {
    resized = 1;
    wake();
}

void onStop(int) {
    stopAsked = 1;
    wake();
}

void onContinue(int) {
    continued = 1;
    wake();
}

std::terminate_handler previousTerminate = nullptr;

[[noreturn]] void terminateWithTerminal() {
    restoreTerminalNow();
    if (previousTerminate) previousTerminate();
    std::abort();
}

struct SignalSet {
    int sig;
    void (*handler)(int);
};
constexpr SignalSet Handled[] = {
    {SIGINT, onQuitSignal}, {SIGTERM, onQuitSignal}, {SIGHUP, onQuitSignal},
    {SIGWINCH, onResize},   {SIGTSTP, onStop},       {SIGCONT, onContinue},
};

class TerminalFrontEnd : public FrontEnd, private QueuedKeyboard, private HostDosClock {
public:
    TerminalFrontEnd(const CommandLineOptions& options, VirtualDisplay& display)
        : display_(display), shell_(*this) {
        if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
            throw FrontEndError("standard input and output are not a terminal; use --display=headless");
        if (::tcgetattr(STDIN_FILENO, &saved_) != 0)
            throw FrontEndError(std::string("cannot read the terminal settings (") + std::strerror(errno) + ")");
        const char* term = std::getenv("TERM");
        const char* colorterm = std::getenv("COLORTERM");
        depth_ = colourDepthFor(term ? term : "", colorterm ? colorterm : "");
        decoder_ = TerminalKeyDecoder(terminfoKeySequences(term ? term : ""));
        if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0)
            throw FrontEndError(std::string("cannot make a pipe (") + std::strerror(errno) + ")");
        wakeFd = wake_[1];
        quitSignal = 0;
        resized = 0;
        stopAsked = 0;
        continued = 0;
        for (std::size_t i = 0; i < std::size(Handled); ++i) {
            struct sigaction action {};
            action.sa_handler = Handled[i].handler;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            ::sigaction(Handled[i].sig, &action, &oldActions_[i]);
        }
        previousTerminate = std::set_terminate(terminateWithTerminal);
        try {
            take();
            readSize();
            switch (options.terminalGraphics) {
            case TerminalGraphics::Sixel: sixel_ = true; break;
            case TerminalGraphics::HalfBlocks: sixel_ = false; break;
            case TerminalGraphics::Auto: sixel_ = askForSixel(); break;
            }
            if (options.clockStart) startClockAt(*options.clockStart);
            present();
        } catch (...) {
            release();
            throw;
        }
    }

    ~TerminalFrontEnd() override { release(); }

    Keyboard& keyboard() override { return *this; }
    DosClock& clock() override { return *this; }
    CommandInterpreter& shell() override { return shell_; }
    bool quitPending() const override { return quitRequested() || quitSignal; }

    // The DOS shell on the terminal in its normal mode: the program's
    // screen ("Enter 'EXIT' to return...") is left on the normal screen as
    // plain lines, and the terminal is taken again when the shell ends.
    class TerminalShell : public CommandInterpreter {
    public:
        explicit TerminalShell(TerminalFrontEnd& owner) : owner_(owner) {}
        bool run() override {
            owner_.giveBack();
            owner_.writeAll(owner_.screenAsLines());
            // A quit signal while the shell runs is told at once.
            owner_.hostShell_.quitAsked = [] { return quitSignal != 0; };
            owner_.hostShell_.whenQuitAsked = whenQuitAsked;
            bool started = owner_.hostShell_.run();
            // A suspend meant for the shell is not the program's.
            stopAsked = 0;
            owner_.take();
            owner_.readSize();
            return started;
        }

    private:
        TerminalFrontEnd& owner_;
    };

private:
    // Keyboard
    void takeEvents() override { service(0); }
    void presentIfDue() override {
        if (presentDue(steadySeconds())) present();
    }

    // Blocks in poll() until t, a key, a signal, the end of the ESC wait, or
    // the time of the next picture when the display changed.
    void sleepUntil(double t) override {
        for (;;) {
            service(0);
            endIfQuitRequested();
            if (keyWaiting()) return;
            double now = steadySeconds();
            if (presentDue(now)) present();
            if (now >= t) return;
            double until = t;
            if (changed()) until = std::min(until, lastPresent_ + FrameInterval);
            if (decoder_.waiting()) until = std::min(until, lastInput_ + EscapeTimeout);
            double ms = std::ceil((until - now) * 1000.0);
            service(static_cast<int>(std::clamp(ms, 1.0, 1e6)));
        }
    }

    bool changed() const { return exposed_ || display_.generation() != shownGeneration_; }
    bool presentDue(double now) const {
        return exposed_ || (changed() && now - lastPresent_ >= FrameInterval);
    }

    // Waits up to timeoutMs for input or a signal, then reads what came
    // and acts on the signals seen.
    void service(int timeoutMs) {
        struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        int n = ::poll(fds, 2, timeoutMs);
        if (n > 0 && (fds[1].revents & POLLIN)) {
            char drain[64];
            while (::read(wake_[0], drain, sizeof drain) > 0) {
            }
        }
        if (n > 0 && (fds[0].revents & POLLIN)) {
            char buffer[4096];
            ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got > 0) {
                decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
                lastInput_ = steadySeconds();
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                requestQuit();  // the terminal is gone
            }
        } else if (n > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
            requestQuit();
        }
        for (auto& key : decoder_.take()) queueKey(key);
        if (decoder_.waiting() && steadySeconds() - lastInput_ >= EscapeTimeout)
            for (auto& key : decoder_.flush()) queueKey(key);
        handleSignals();
    }

    void handleSignals() {
        if (quitSignal) requestQuit();
        if (stopAsked) {
            // Stopped from outside (the terminal's own suspend key is off):
            // give the terminal back while stopped.
            stopAsked = 0;
            giveBack();
            ::raise(SIGSTOP);
            continued = 1;
        }
        if (continued) {
            // Whoever stopped the program may have changed the terminal's
            // modes meanwhile: take it anew and redraw.
            continued = 0;
            take();
        }
        if (resized) {
            resized = 0;
            readSize();
        }
    }

    void readSize() {
        struct winsize ws {};
        if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
            columns_ = ws.ws_col;
            rows_ = ws.ws_row;
            pixelWidth_ = ws.ws_xpixel;
            pixelHeight_ = ws.ws_ypixel;
        }
        writer_.invalidate();
        exposed_ = true;
    }

    // Raw input (no echo, no line editing, bytes as typed; Ctrl+C still
    // sends SIGINT), the alternate screen, line wrap off.
    void take() {
        struct termios raw = saved_;
        raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
        raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
        raw.c_cflag |= CS8;
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        raw.c_cc[VQUIT] = _POSIX_VDISABLE;
        raw.c_cc[VSUSP] = _POSIX_VDISABLE;
        savedTermios = saved_;
        ::tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
        terminalTaken = 1;
        writeAll(TakeBytes);
        writer_.invalidate();
        exposed_ = true;
        sixelShown_ = false;
    }

    void giveBack() {
        if (!terminalTaken) return;
        restoreTerminalNow();
    }

    // The terminal, the signal handlers and the terminate handler as they
    // were before the front end started.
    void release() {
        giveBack();
        std::set_terminate(previousTerminate);
        for (std::size_t i = 0; i < std::size(Handled); ++i) ::sigaction(Handled[i].sig, &oldActions_[i], nullptr);
        wakeFd = -1;
        ::close(wake_[0]);
        ::close(wake_[1]);
    }

    // Asks for the device attributes and waits briefly for the answer;
    // keys typed meanwhile are kept.
    bool askForSixel() {
        writeAll("\x1b[c");
        std::string reply;
        double deadline = steadySeconds() + AttributesTimeout;
        std::size_t start = std::string::npos;
        for (;;) {
            start = reply.find("\x1b[?");
            if (start != std::string::npos && reply.find('c', start) != std::string::npos) break;
            double left = deadline - steadySeconds();
            if (left <= 0 || quitSignal) break;
            struct pollfd fd = {STDIN_FILENO, POLLIN, 0};
            if (::poll(&fd, 1, static_cast<int>(std::ceil(left * 1000.0))) <= 0) continue;
            char buffer[256];
            ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0) break;
            reply.append(buffer, static_cast<std::size_t>(got));
        }
        bool sixel = deviceAttributesShowSixel(reply);
        if (start != std::string::npos) {
            std::size_t end = reply.find('c', start);
            if (end != std::string::npos) reply.erase(start, end - start + 1);
        }
        decoder_.feed(reply);
        lastInput_ = steadySeconds();
        return sixel;
    }

    void present() {
        shownGeneration_ = display_.generation();
        exposed_ = false;
        lastPresent_ = steadySeconds();
        if (!terminalTaken) return;
        std::string out;
        if (display_.bellCount() != bells_) {
            bells_ = display_.bellCount();
            out += '\a';
        }
        if (!terminalLargeEnough(columns_, rows_)) {
            if (sixelShown_) writer_.invalidate();
            sixelShown_ = false;
            out += writer_.update(tooSmallCells(columns_, rows_), CursorState{}, depth_);
        } else if (display_.mode() == GraphicsMode::Text80) {
            if (sixelShown_) writer_.invalidate();
            sixelShown_ = false;
            out += writer_.update(textModeCells(display_, columns_, rows_), cursorFor(display_, columns_, rows_),
                                  depth_);
        } else if (!(sixel_ && appendSixelPicture(out))) {
            out += writer_.update(halfBlockCells(display_, columns_, rows_), CursorState{}, depth_);
        }
        writeAll(out);
    }

    // The sixel picture; false when libsixel fails (out of memory): half
    // blocks from then on.
    bool appendSixelPicture(std::string& out) {
        try {
            out += sixelPicture();
            return true;
        } catch (const std::exception&) {
            sixel_ = false;
            if (sixelShown_) writer_.invalidate();
            sixelShown_ = false;
            return false;
        }
    }

    // The framebuffer as a sixel picture at the top left, scaled down only
    // where the terminal reports a smaller size in pixels (the last text
    // row stays free so the picture never scrolls the screen).
    std::string sixelPicture() {
        std::string out;
        if (!sixelShown_) out += "\x1b[0m" + sgrColours(Rgb{170, 170, 170}, Rgb{}, depth_) + "\x1b[2J";
        out += "\x1b[?25l\x1b[H";
        int w = display_.width(), h = display_.height();
        std::vector<std::uint8_t> pixels = framebufferIndices(display_);
        int maxW = pixelWidth_, maxH = pixelHeight_ > 0 ? pixelHeight_ - pixelHeight_ / rows_ : 0;
        if (maxW > 0 && maxH > 0 && (w > maxW || h > maxH)) {
            double scale = std::min(double(maxW) / w, double(maxH) / h);
            int dw = std::max(1, static_cast<int>(w * scale)), dh = std::max(1, static_cast<int>(h * scale));
            pixels = scaleKeepingInk(pixels, w, h, dw, dh);
            w = dw;
            h = dh;
        }
        out += sixelImage(pixels, w, h, display_.palette());
        sixelShown_ = true;
        writer_.invalidate();
        return out;
    }

    // The text screen as plain lines in their colours, for the normal
    // screen while the shell runs.
    std::string screenAsLines() const {
        std::string out;
        int last = 0;
        for (int r = 1; r <= display_.textRows(); ++r)
            for (int c = 1; c <= VirtualDisplay::Columns; ++c)
                if (display_.cell(r, c).character != ' ' && display_.cell(r, c).character != 0) last = r;
        for (int r = 1; r <= last; ++r) {
            std::string line;
            int colour = -1;
            int end = VirtualDisplay::Columns;
            while (end > 0 && (display_.cell(r, end).character == ' ' || display_.cell(r, end).character == 0)) --end;
            for (int c = 1; c <= end; ++c) {
                const TextCell& cell = display_.cell(r, c);
                if (cell.colour != colour) {
                    colour = cell.colour;
                    line += sgrColours(display_.palette()[colour & 15], Rgb{}, depth_);
                }
                line += cp437ToUtf8(cell.character);
            }
            out += line + "\x1b[0m\r\n";
        }
        return out;
    }

    void writeAll(std::string_view bytes) {
        while (!bytes.empty() && !outputLost_) {
            ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
            if (n > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(n));
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && errno == EAGAIN) {
                struct pollfd fd = {STDOUT_FILENO, POLLOUT, 0};
                ::poll(&fd, 1, 1000);
            } else {
                // The terminal is gone (hang-up): nothing more can be shown.
                outputLost_ = true;
                requestQuit();
            }
        }
    }

    VirtualDisplay& display_;
    HostShell hostShell_;
    TerminalShell shell_;
    struct termios saved_ {};
    struct sigaction oldActions_[std::size(Handled)] {};
    int wake_[2] = {-1, -1};
    ColourDepth depth_ = ColourDepth::Basic16;
    TerminalKeyDecoder decoder_;
    TerminalWriter writer_;
    int columns_ = 80, rows_ = 25;
    int pixelWidth_ = 0, pixelHeight_ = 0;
    bool sixel_ = false;
    bool sixelShown_ = false;
    std::uint64_t shownGeneration_ = 0;
    bool exposed_ = true;
    double lastPresent_ = -1.0;
    double lastInput_ = 0.0;
    int bells_ = 0;
    bool outputLost_ = false;
};

}  // namespace

std::unique_ptr<FrontEnd> makeTerminalFrontEnd(const CommandLineOptions& options, VirtualDisplay& display) {
    return std::make_unique<TerminalFrontEnd>(options, display);
}

}  // namespace zentrack
