// The ground track ring, the symbol shapes and the footprint.
#include "display/GroundTrack.h"

#include <cmath>

#include "display/RelayCoverage.h"
#include "display/StatusPanel.h"
#include "orbit/Geometry.h"
#include "orbit/MapProjection.h"
#include "orbit/MissionOrbit.h"
#include "orbit/sgp4/OrbitErrors.h"
#include "timekeeping/NumberFormat.h"

namespace zentrack {

namespace {

// Node crossings are looked for only between two steps that move forward
// by at most this much; the largest regular step is 60 s and the first
// catch-up step stays below two minutes.
constexpr double NodeStepLimitSeconds = 120.0;
constexpr double FutureTrackSeconds = FutureTrackMinutes * 60.0;

int ringSlot(int index) { return ((index % TrackRingSize) + TrackRingSize) % TrackRingSize; }

// ---------------------------------------------------------------- ring

// The colour a ring point stored for one of its two pixels (0 its own
// column, 1 the column to its right).
int storedBackground(const TrackPoint& point, int pixel) {
    return pixel == 0 ? (point.background & 15) : ((point.background >> 4) & 15);
}

// The ring slot, other than `except`, of the oldest point that covers the
// pixel (x, y), or -1. In ring order the slots after a new point's slot
// hold the points drawn longest ago.
int oldestPointCovering(const TrackState& track, int except, int x, int y) {
    for (int i = 1; i < TrackRingSize; ++i) {
        const int slot = ringSlot(except + i);
        const TrackPoint& q = track.trackRing[static_cast<std::size_t>(slot)];
        if (q.column < 0 || q.row != y) continue;
        if (q.column == x || q.column + 1 == x) return slot;
    }
    return -1;
}

// The true background of a pixel about to be covered by the point in
// `slot`: what an older point found there, else what the screen shows.
int backgroundUnder(Context& ctx, int slot, int x, int y) {
    const TrackState& track = ctx.state.track;
    const int other = oldestPointCovering(track, slot, x, y);
    if (other < 0) return ctx.platform.screen.readPixel(x, y);
    const TrackPoint& q = track.trackRing[static_cast<std::size_t>(other)];
    return storedBackground(q, q.column == x ? 0 : 1);
}

void plotPoint(Context& ctx, const TrackPoint& point, int colour) {
    ctx.platform.screen.setPixel(point.column, point.row, colour);
    ctx.platform.screen.setPixel(point.column + 1, point.row, colour);
}

// Takes the point in `slot` off the screen. A pixel that another point
// still covers keeps showing that point; its background comes back when
// the last point over it goes.
void removePoint(Context& ctx, int slot) {
    TrackState& track = ctx.state.track;
    TrackPoint& point = track.trackRing[static_cast<std::size_t>(slot)];
    if (point.column < 0) return;
    for (int pixel = 0; pixel < 2; ++pixel) {
        const int x = point.column + pixel;
        if (oldestPointCovering(track, slot, x, point.row) >= 0) continue;
        ctx.platform.screen.setPixel(x, point.row, storedBackground(point, pixel));
    }
    point.column = -1;
}

// Computes the position at time t and stores it as the point of `slot`,
// drawn in `colour`. A time whose orbit cannot be computed leaves the slot
// empty.
void storePoint(Context& ctx, const MissionOrbit& orbit, int slot, double t, int colour) {
    TrackPoint& point = ctx.state.track.trackRing[static_cast<std::size_t>(slot)];
    point.column = -1;
    // A track point needs only its map pixel.
    SubSatellitePoint p;
    try {
        p = subSatellitePointAt(orbit, t);
    } catch (const OrbitDecayedError&) {
        return;
    }
    const int x = mapColumnForLongitude(ctx.state.display, p.longitudeDeg);
    const int y = mapRowForLatitude(ctx.state.display, p.latitudeDeg);
    const int left = backgroundUnder(ctx, slot, x, y);
    const int right = backgroundUnder(ctx, slot, x + 1, y);
    point.row = static_cast<Int16>(y);
    point.background = static_cast<Int16>(right * 16 + left);
    point.column = static_cast<Int16>(x);
    plotPoint(ctx, point, colour);
}

// One track minute: the current point turns LightRed (kinds 2 and 3), the
// point of 90 minutes ago goes, the point 270 minutes ahead comes.
void advanceRing(Context& ctx, const MissionOrbit& orbit) {
    ProgramState& s = ctx.state;
    TrackState& track = s.track;
    const int m = ringSlot(track.minuteCounter);
    const TrackPoint& current = track.trackRing[static_cast<std::size_t>(m)];
    if ((s.display.kind == Ega640x350 || s.display.kind == Vga640x480) && current.column >= 0)
        plotPoint(ctx, current, s.colours.LightRed);
    const int slot = ringSlot(m + FutureTrackMinutes);
    removePoint(ctx, slot);
    storePoint(ctx, orbit, slot, track.trackTime + FutureTrackSeconds, s.colours.LightGreen);
    // Kept within the ring: a 16-bit count of minutes would overflow after
    // 22 days of track time (nine minutes at x60).
    track.minuteCounter = static_cast<Int16>(ringSlot(m + 1));
}

// Polls one key; true when it is ENTER. Any other key is discarded.
bool enterPressed(Context& ctx) {
    std::deque<std::string>& held = ctx.state.track.heldKeys;
    std::string key;
    if (!held.empty()) {
        key = held.front();
        held.pop_front();
    } else {
        key = ctx.platform.keyboard.poll();
    }
    return key == keys::Enter;
}

// ---------------------------------------------------------------- symbol

struct SymbolPixel {
    int dx, dy, index;
};

// The pixels of the current symbol shape with their places in the
// background store.
int symbolPixels(const ProgramState& s, SymbolPixel (&out)[101]) {
    int n = 0;
    auto add = [&](int dx, int dy, int index) { out[n++] = {dx, dy, index}; };
    if (s.track.shuttleShape == 1) {
        for (int i = 0; i <= 16; ++i) add(i - 8, 0, i);
        add(-8, -1, 17);
        add(-9, -1, 18);
        add(-9, -2, 19);
        add(-10, -2, 20);
        if (s.display.kind != LowRes640x200)
            for (int i = 0; i <= 15; ++i) add(i - 7, 1, 21 + i);
        return n;
    }
    for (int i = 0; i <= 10; ++i) add(i - 5, 0, i);
    for (int r = s.display.symbolRowFirst; r <= s.display.symbolRowLast; ++r) {
        if (r == 7) continue;
        for (int c = 0; c < 3; ++c) add(c - 1, r - 7, 11 + 3 * r + c);
    }
    for (int r = 0; r <= 3; ++r) {
        for (int a = 4; a <= 5; ++a) {
            add(a, -r - 1, 52 + 2 * r + a);
            add(-a, -r - 1, 60 + 2 * r + a);
            add(a, r + 1, 68 + 2 * r + a);
            add(-a, r + 1, 76 + 2 * r + a);
        }
    }
    return n;
}

}  // namespace

// ---------------------------------------------------------------- public

void trackStep(Context& ctx) {
    ProgramState& s = ctx.state;
    TrackState& track = s.track;
    const MissionOrbit& orbit = s.orbit;
    s.position = computePosition(orbit, track.trackTime);
    if (s.options.nodeData == 1) {
        // A jump (an entry, "R", stepping back, a speed change) only
        // remembers the new point.
        const double dt = track.trackTime - s.nodes.previousTime;
        if (!(dt > 0 && dt <= NodeStepLimitSeconds)) s.nodes.havePrevious = false;
        detectNodeCrossing(s.nodes, s.position, track.trackTime, s.launch.metAtEpochSeconds);
    }
    const double whole = roundHalfEven(track.trackTime);
    if (std::fmod(whole, 10.0) == 0) {
        eraseSymbol(ctx);
        eraseFootprint(ctx);
        if (std::fmod(whole, 60.0) == 0) advanceRing(ctx, orbit);
        track.symbolShown = 1;
        track.symbolColumn = mapColumnForLongitude(s.display, s.position.subLongitude);
        track.symbolRow = mapRowForLatitude(s.display, s.position.subLatitude);
        drawSymbol(ctx);
        drawFootprint(ctx);
    }
    track.panelTime = track.trackTime + s.launch.metAtEpochSeconds;
    showPanelValues(ctx);
}

bool drawPastTrack(Context& ctx, int n) {
    ProgramState& s = ctx.state;
    TrackState& track = s.track;
    const MissionOrbit& orbit = s.orbit;
    for (int k = 1; k <= n; ++k) {
        if (enterPressed(ctx)) return false;
        storePoint(ctx, orbit, ringSlot(track.minuteCounter + k - n), track.trackTime + (k - n) * 60.0,
                   s.colours.LightRed);
    }
    return true;
}

bool drawFutureTrack(Context& ctx) {
    ProgramState& s = ctx.state;
    TrackState& track = s.track;
    const MissionOrbit& orbit = s.orbit;
    for (int a = 1; a <= FutureTrackMinutes; ++a) {
        if (enterPressed(ctx)) return false;
        storePoint(ctx, orbit, ringSlot(track.minuteCounter + a), track.trackTime + a * 60.0, s.colours.LightGreen);
    }
    return true;
}

void drawSymbol(Context& ctx) {
    ProgramState& s = ctx.state;
    TrackState& track = s.track;
    Screen& screen = ctx.platform.screen;
    SymbolPixel pixels[101];
    const int n = symbolPixels(s, pixels);
    for (int i = 0; i < n; ++i) {
        const int x = track.symbolColumn + pixels[i].dx;
        const int y = track.symbolRow + pixels[i].dy;
        track.symbolBackground[static_cast<std::size_t>(pixels[i].index)] = static_cast<Int16>(screen.readPixel(x, y));
        screen.setPixel(x, y, track.symbolColour);
    }
}

void eraseSymbol(Context& ctx) {
    ProgramState& s = ctx.state;
    TrackState& track = s.track;
    if (track.symbolShown == 0) return;
    SymbolPixel pixels[101];
    const int n = symbolPixels(s, pixels);
    for (int i = 0; i < n; ++i) {
        ctx.platform.screen.setPixel(track.symbolColumn + pixels[i].dx, track.symbolRow + pixels[i].dy,
                                     track.symbolBackground[static_cast<std::size_t>(pixels[i].index)]);
    }
}

bool footprintShown(const ProgramState& state) {
    return state.options.slowComputer == 0 && isShuttleTitle(state.mission.title) &&
           (state.display.kind == Ega640x350 || state.display.kind == Vga640x480);
}

void drawFootprint(Context& ctx) {
    ProgramState& s = ctx.state;
    TrackState& track = s.track;
    if (!footprintShown(s)) return;
    Screen& screen = ctx.platform.screen;
    const int grey = s.colours.Grey;
    track.footprintCount = 0;
    for (std::size_t k = 0; k < 360; ++k) {
        int x = track.symbolColumn + s.visibility.footprintOffsetX[k];
        while (x >= 640) x -= 640;
        while (x < 0) x += 640;
        const int y = track.symbolRow + s.visibility.footprintOffsetY[k];
        if (screen.readPixel(x, y) != 0) continue;
        screen.setPixel(x, y, grey);
        // Outside the map the pixel is clipped and stays as it was.
        if (screen.readPixel(x, y) != grey) continue;
        track.footprintColumn[static_cast<std::size_t>(track.footprintCount)] = static_cast<Int16>(x);
        track.footprintRow[static_cast<std::size_t>(track.footprintCount)] = static_cast<Int16>(y);
        ++track.footprintCount;
    }
}

void eraseFootprint(Context& ctx) {
    ProgramState& s = ctx.state;
    TrackState& track = s.track;
    Screen& screen = ctx.platform.screen;
    for (std::size_t i = 0; i < static_cast<std::size_t>(track.footprintCount); ++i) {
        const int x = track.footprintColumn[i], y = track.footprintRow[i];
        if (screen.readPixel(x, y) == s.colours.Grey) screen.setPixel(x, y, s.colours.Black);
    }
    track.footprintCount = 0;
}

}  // namespace zentrack
