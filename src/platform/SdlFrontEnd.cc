// The window front end on SDL2.
#include "platform/SdlFrontEnd.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "platform/CivilTime.h"
#include "platform/FrontEnd.h"
#include "platform/HostShell.h"
#include "platform/KeyScript.h"
#include "platform/ProgramEnd.h"
#include "platform/QueuedKeyboard.h"

namespace zentrack {
namespace {

// Runs the program's virtual display, keyboard and DOS clock in a single SDL window. SDL events
// pass through handle(), which queues DOS key texts, notes a quit request or marks the window for
// redrawing. The picture goes the other way, from the display's RGB pixels through a streaming
// texture to the window. Both paths meet in sleepUntil(), which waits for events and draws when a
// picture is due. Drawing is driven by a generation number, an exposed flag and the time of the
// last picture, so an unchanged screen costs nothing. SDL expects events to be pumped on the
// thread that initialised video, so construction and waiting belong on the same thread.
static_assert(sizeof(Rgb) == 3, "renderRgb() is uploaded as packed RGB24");

// At most about 60 pictures a second while the program is busy.
constexpr double FrameInterval = 1.0 / 60.0;

// DOS key text of a key that gives no text input, or "".
std::string dosKeyFor(const SDL_Keysym& sym) {
    // With Num Lock on, the keypad digits and period return "" here because SDL also reports them
    // as text input; returning a key as well would queue them twice. With Num Lock off they give
    // no text, so this is their only route.
    bool numLock = (sym.mod & KMOD_NUM) != 0;
    switch (sym.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return keys::Enter;
    case SDLK_ESCAPE: return keys::Escape;
    case SDLK_BACKSPACE: return keys::Backspace;
    case SDLK_TAB: return keys::Tab;
    case SDLK_UP: return keys::Up;
    case SDLK_DOWN: return keys::Down;
    case SDLK_LEFT: return keys::Left;
    case SDLK_RIGHT: return keys::Right;
    case SDLK_HOME: return keys::Home;
    case SDLK_END: return keys::End;
    case SDLK_PAGEUP: return keys::PageUp;
    case SDLK_PAGEDOWN: return keys::PageDown;
    case SDLK_INSERT: return keys::Insert;
    case SDLK_DELETE: return keys::Delete;
    // The keypad's second meaning with Num Lock off.
    case SDLK_KP_8: return numLock ? "" : keys::Up;
    case SDLK_KP_2: return numLock ? "" : keys::Down;
    case SDLK_KP_4: return numLock ? "" : keys::Left;
    case SDLK_KP_6: return numLock ? "" : keys::Right;
    case SDLK_KP_7: return numLock ? "" : keys::Home;
    case SDLK_KP_1: return numLock ? "" : keys::End;
    case SDLK_KP_9: return numLock ? "" : keys::PageUp;
    case SDLK_KP_3: return numLock ? "" : keys::PageDown;
    case SDLK_KP_0: return numLock ? "" : keys::Insert;
    case SDLK_KP_PERIOD: return numLock ? "" : keys::Delete;
    default: break;
    }
    // SDL numbers F1 to F10 consecutively, so F3 gives 2 + 1 = 3. F11 and F12 lie outside this
    // range; handle() takes them before calling this function.
    if (sym.sym >= SDLK_F1 && sym.sym <= SDLK_F10) return keys::function(static_cast<int>(sym.sym - SDLK_F1) + 1);
    return "";
}

std::string screenshotName() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = std::string("zentrack-") + stamp;
    std::string name = base + ".png";
    // With an error code exists() reports a failed check as false instead of throwing, which ends
    // the search. If base.png is taken, the next names tried are base-2.png, then base-3.png.
    std::error_code ec;
    // Two shots in one second: keep both.
    for (int n = 2; std::filesystem::exists(name, ec); ++n) name = base + "-" + std::to_string(n) + ".png";
    return name;
}

// An OpenGL renderer that rasterises on the CPU (Mesa's llvmpipe, as on
// a virtual X server) wakes a pool of threads for every picture; SDL's
// own software renderer costs far less there for the few pictures an idle
// program shows.
bool isSoftwareOpenGl(SDL_Renderer* renderer) {
    // Matching at position 0 accepts the OpenGL ES drivers too, as their names also start with
    // "opengl". Other drivers leave before any GL call. The GL query needs a current context,
    // which creating the renderer has just provided, so call this right after SDL_CreateRenderer.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name).rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    const unsigned char* name = getString(0x1F01);  // GL_RENDERER
    if (!name) return false;
    std::string text(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (text.find(soft) != std::string::npos) return true;
    return false;
}

class SdlFrontEnd : public FrontEnd, private QueuedKeyboard, private HostDosClock {
public:
    SdlFrontEnd(const CommandLineOptions& options, VirtualDisplay& display) : display_(display) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            throw FrontEndError(std::string("no graphical display (") + SDL_GetError() +
                                "); use --display=headless");
        // Without a display SDL falls back to drivers that show nothing;
        // take them only when asked for by name (SDL_VIDEODRIVER).
        const char* driver = SDL_GetCurrentVideoDriver();
        std::string name = driver ? driver : "";
        if ((name == "offscreen" || name == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
            // A constructor that throws never reaches the destructor, so SDL has to be shut down
            // here by hand.
            SDL_Quit();
            throw FrontEndError("no graphical display; use --display=headless");
        }
        int width = 960, height = 720;
        SDL_DisplayMode desktop;
        // Keeps the window within a small desktop. At a height of 768, 768 * 9 / 10 = 691 is below
        // 720, so the window becomes 818 by 614; at 800 the limit is exactly 720 and the default
        // size stays.
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.h > 0 && desktop.h * 9 / 10 < height) {
            height = desktop.h * 8 / 10;
            width = height * 4 / 3;
        }
        window_ = SDL_CreateWindow("ZENTRACK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (renderer_ && isSoftwareOpenGl(renderer_)) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
        if (window_ && !renderer_) {
            // SDL's own software renderer straight to the window (XShm on
            // X11), without a GL texture for the window surface.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!window_ || !renderer_) {
            // Copy the message before release(), whose own SDL calls may replace or clear it.
            std::string why = SDL_GetError();
            release();
            throw FrontEndError("cannot open a window (" + why + "); use --display=headless");
        }
        SDL_SetWindowMinimumSize(window_, 320, 240);
        SDL_StartTextInput();
        if (options.clockStart) startClockAt(*options.clockStart);
        present();
    }

    ~SdlFrontEnd() override { release(); }

    Keyboard& keyboard() override { return *this; }
    DosClock& clock() override { return *this; }
    CommandInterpreter& shell() override { return shell_; }

    // Shows the screen the program has drawn for the shell ("Enter 'EXIT'
    // to return...") before the terminal takes over, and draws the window
    // anew when the shell ends.
    class WindowShell : public CommandInterpreter {
    public:
        explicit WindowShell(SdlFrontEnd& owner) : owner_(owner) {}
        bool run() override {
            // Draws directly instead of through presentIfDue(), which could hold the last screen
            // back for the frame interval and leave it unseen while the shell runs.
            owner_.present();
            bool started = owner_.hostShell_.run();
            owner_.exposed_ = true;
            return started;
        }

    private:
        SdlFrontEnd& owner_;
    };

private:
    // Keyboard
    void takeEvents() override { pumpEvents(); }
    void presentIfDue() override {
        if (presentDue(steadySeconds())) present();
    }

    // Blocks in SDL_WaitEventTimeout until t, a key, or the time of the
    // next picture when the display changed.
    void sleepUntil(double t) override {
        // Each pass drains the events, then checks for a quit before a waiting key. The time is
        // read before drawing, so a picture that is due at the deadline still appears before the
        // return.
        for (;;) {
            pumpEvents();
            endIfQuitRequested();
            if (keyWaiting()) return;
            double now = steadySeconds();
            if (presentDue(now)) present();
            if (now >= t) return;
            double until = t;
            // A change that came too soon after the last picture shortens the wait. If that
            // picture is 5 ms old, about 11.7 ms remain, rounded up to 12, and the next pass
            // draws.
            if (changed()) until = std::min(until, lastPresent_ + FrameInterval);
            double ms = std::ceil((until - now) * 1000.0);
            // At least 1 ms keeps the loop from spinning on a zero timeout, and the upper bound
            // keeps the conversion to int in range. A longer sleep simply takes further passes.
            int timeout = static_cast<int>(std::clamp(ms, 1.0, 1e6));
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, timeout)) handle(event);
        }
    }

    bool changed() const { return exposed_ || display_.generation() != shownGeneration_; }
    bool presentDue(double now) const { return changed() && now - lastPresent_ >= FrameInterval; }

    void pumpEvents() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle(event);
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
        case SDL_QUIT:
            requestQuit();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_RESIZED ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_SHOWN ||
                event.window.event == SDL_WINDOWEVENT_RESTORED)
                exposed_ = true;
            // SDL can follow the closing of the last window with SDL_QUIT, so one click may call
            // requestQuit() twice.
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) requestQuit();
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_F11) {
                // Key repeat is ignored for F11 and F12, or holding them would flip the window
                // back and forth or write a row of files. Other keys do repeat into the queue.
                if (!event.key.repeat) toggleFullscreen();
            } else if (event.key.keysym.sym == SDLK_F12) {
                if (!event.key.repeat) screenshot();
            } else if (std::string key = dosKeyFor(event.key.keysym); !key.empty()) {
                queueKey(key);
            }
            break;
        case SDL_TEXTINPUT:
            // One text event can hold several characters, each queued in order.
            for (const auto& key : dosKeysFromUtf8(event.text.text)) queueKey(key);
            break;
        default:
            break;
        }
    }

    void toggleFullscreen() {
        // The desktop fullscreen flag includes the plain fullscreen bit, so a nonzero result
        // covers either mode.
        bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        exposed_ = true;
    }

    void screenshot() {
        std::string name = screenshotName();
        try {
            display_.writePng(name);
        } catch (const std::exception& e) {
            std::cerr << "zentrack: screenshot failed: " << e.what() << '\n';
        }
    }

    // Uploads the display and shows it as a 4:3 picture centred in the
    // window, with black bars where the window has another shape.
    void present() {
        int w = display_.width(), h = display_.height();
        if (!texture_ || w != textureWidth_ || h != textureHeight_) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, w, h);
            textureWidth_ = w;
            textureHeight_ = h;
            if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        }
        // The marks are set before drawing and even without a texture. A failed texture is
        // therefore tried again at the next change or exposure, not in a tight loop from
        // sleepUntil().
        shownGeneration_ = display_.generation();
        exposed_ = false;
        lastPresent_ = steadySeconds();
        if (!texture_) return;
        std::vector<Rgb> pixels = display_.renderRgb();
        // The row pitch is w * 3 bytes, which holds only while Rgb is three bytes without padding.
        SDL_UpdateTexture(texture_, nullptr, pixels.data(), w * 3);
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(renderer_, &outW, &outH);
        // The output size is in pixels and may exceed the window size on high-DPI screens. For
        // 1920 by 1080 the picture is 1440 by 1080 with bars of 240 at each side; for 800 by 900
        // it is 800 by 600 with bars of 150 above and below.
        int picW = std::min(outW, outH * 4 / 3);
        int picH = picW * 3 / 4;
        SDL_Rect target{(outW - picW) / 2, (outH - picH) / 2, picW, picH};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
        SDL_RenderPresent(renderer_);
    }

    void release() {
        // The texture belongs to the renderer and the renderer to the window, so they go in that
        // order, with SDL_Quit() last. The null checks let the constructor call this when only
        // part of the set exists.
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        SDL_Quit();
    }

    // Held by reference, so the display must outlive the front end.
    VirtualDisplay& display_;
    HostShell hostShell_;
    // Receives *this while the front end is still being built, which works because WindowShell
    // only stores the reference.
    WindowShell shell_{*this};
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    std::uint64_t shownGeneration_ = 0;
    bool exposed_ = true;
    double lastPresent_ = -1.0;
};

}  // namespace

std::unique_ptr<FrontEnd> makeWindowFrontEnd(const CommandLineOptions& options, VirtualDisplay& display) {
    return std::make_unique<SdlFrontEnd>(options, display);
}

}  // namespace zentrack
