// The tracking display: set-up, countdown, catch-up, the real-time loop,
// its keys and the pause.
//
// Waiting never spins: the loop sleeps until the next second of the DOS
// clock (and the blink for 0.6 s on the monotonic clock). A front end wakes
// such a sleep early when a key arrives; the key is then held and handled
// at the loop's key step, in the order typed. ENTER ends the wait at once,
// so the keys typed after it stay with the front end for the main menu.
#include "display/TrackingDisplay.h"

#include <algorithm>
#include <cmath>

#include "display/GroundStations.h"
#include "display/GroundTrack.h"
#include "display/MapData.h"
#include "display/RelayCoverage.h"
#include "display/StatusPanel.h"
#include "orbit/Geometry.h"
#include "orbit/MissionOrbit.h"
#include "orbit/sgp4/OrbitErrors.h"
#include "orbit/SimpleOrbit.h"
#include "platform/UpperCase.h"
#include "report/NodeReport.h"
#include "timekeeping/Calendar.h"
#include "timekeeping/EntryFields.h"
#include "timekeeping/NumberFormat.h"
#include "timekeeping/ProgramClock.h"

namespace zentrack {

namespace {

// The demonstration mission.
constexpr double DemoPeriodSeconds = 5426.919921875;
constexpr double DemoInclinationDeg = 28.46;
// The launch site of the simple orbit model.
constexpr double LaunchSiteLongitude = -80.7;
constexpr double LaunchSiteLatitude = 28.47;
// Slow mode computes a position every this many seconds.
constexpr double SlowUpdateSeconds = 5.0;
// The blink hides the symbol for this long when the second is younger
// than BlinkStartLimit.
constexpr double BlinkOffSeconds = 0.6;
constexpr double BlinkStartLimit = 0.4;

enum class Outcome { Stay, Leave };

// The next key: one held while waiting, else one from the keyboard.
std::string takeKey(Context& ctx) {
    std::deque<std::string>& held = ctx.state.track.heldKeys;
    if (!held.empty()) {
        std::string key = held.front();
        held.pop_front();
        return key;
    }
    return ctx.platform.keyboard.poll();
}

// Sleeps until the monotonic clock reaches target. Keys that arrive are
// held for the key step; returns false at once while an ENTER is held, so
// that nothing typed after it is taken from the keyboard.
bool sleepHoldingKeys(Context& ctx, double target) {
    DosClock& clock = ctx.platform.clock;
    std::deque<std::string>& held = ctx.state.track.heldKeys;
    for (;;) {
        if (std::find(held.begin(), held.end(), keys::Enter) != held.end()) return false;
        clock.sleepUntil(target);
        if (clock.monotonicSeconds() >= target) return true;
        const std::string key = ctx.platform.keyboard.poll();
        if (!key.empty()) held.push_back(key);
    }
}

// The DOS clock's time of day with the simulated offset, with fraction.
double programTimeOfDay(Context& ctx) {
    return ctx.platform.clock.timeOfDay() + ctx.state.simClock.offsetSecondsPart;
}

// Reads the clock until its second differs from lastSecondShown, sleeping
// in between; false when ENTER arrived meanwhile.
bool waitForNextSecond(Context& ctx) {
    ProgramState& s = ctx.state;
    for (;;) {
        readClock(ctx);
        if (s.clock.second != s.lastSecondShown) {
            s.lastSecondShown = s.clock.second;
            return true;
        }
        const double t = programTimeOfDay(ctx);
        const double toNext = 1.0 - (t - std::floor(t));
        // A millisecond past the boundary, so the next reading shows it.
        if (!sleepHoldingKeys(ctx, ctx.platform.clock.monotonicSeconds() + toNext + 0.001)) return false;
    }
}

// The program clock as whole seconds on one scale across midnight.
double clockSeconds(const ProgramState& s) { return s.clock.localDateJd * 86400.0 + s.clock.localSecondsOfDay; }

void advanceSpeed(TrackState& track) {
    track.speedFactor = track.speedFactor == 1 ? 10 : track.speedFactor == 10 ? 60 : 1;
}

// Seconds from an element set's epoch to the present.
double elementSetStartTime(const ProgramState& s) { return (s.clock.utcJd - s.elements.epochJulianDay) * 86400.0; }

// Leaving the display: the demonstration gives back the user's choice of
// MET or epoch times.
Next leaveDisplay(Context& ctx) {
    ProgramState& s = ctx.state;
    if (s.mission.demoRunning == 1) s.options.showMetTimes = s.track.showMetTimesBeforeDemo;
    return Next::LeaveTracking;
}

void redrawNodeBoxLines(Context& ctx) {
    ProgramState& s = ctx.state;
    if (s.options.nodeData != 1 || (s.log.lastAscendingSeconds == 0 && s.log.lastDescendingSeconds == 0)) return;
    drawNodeBoxLines(ctx);
}

// "T": MET or epoch times for an element set with a launch date. The node
// times move with the elapsed-time origin, so the intervals of the next
// printed nodes stay the nodal period.
void toggleMetTimes(Context& ctx) {
    ProgramState& s = ctx.state;
    const double before = s.launch.metAtEpochSeconds;
    s.options.showMetTimes = s.options.showMetTimes == 1 ? 0 : 1;
    updateLaunchTexts(s);
    const double shift = s.launch.metAtEpochSeconds - before;
    for (NodeCrossing* node : {&s.nodes.ascendingNode, &s.nodes.descendingNode}) {
        if (node->timeSeconds == 0) continue;
        node->timeSeconds += shift;
        node->dayNumber = std::floor(node->timeSeconds / 86400.0);
    }
    if (s.log.lastAscendingSeconds != 0) s.log.lastAscendingSeconds += shift;
    if (s.log.lastDescendingSeconds != 0) s.log.lastDescendingSeconds += shift;
    drawPanelLabels(ctx);
    s.track.panelTime = s.track.trackTime + s.launch.metAtEpochSeconds;
    showPanelValues(ctx);
    redrawNodeBoxLines(ctx);
}

// The key step of the real-time loop: keys until none is waiting; most
// keys end the reading, "L" and unknown keys read on.
Outcome handleKeys(Context& ctx) {
    ProgramState& s = ctx.state;
    TrackState& track = s.track;
    for (;;) {
        const std::string key = upper(takeKey(ctx));
        if (key.empty()) return Outcome::Stay;
        if (key == keys::Enter) return Outcome::Leave;
        if (key == "B") {
            s.options.symbolBlinking = static_cast<Int16>(-s.options.symbolBlinking);
            return Outcome::Stay;
        }
        if (key == "F") {
            advanceSpeed(track);
            showSpeedMarker(ctx);
            return Outcome::Stay;
        }
        if (key == "L") {
            const Int16 nodeDataBefore = s.options.nodeData;
            toggleLogFromTracking(ctx);
            // The node lines need their box, or they would stand over the map.
            if (nodeDataBefore == 0 && s.options.nodeData == 1) drawNodeBox(ctx);
            continue;
        }
        if (key == "P") {
            pauseTracking(ctx);
            return Outcome::Stay;
        }
        if (key == "R") {
            readClock(ctx);
            track.trackTime = elapsedSinceLaunch(s);
            setTrackInstant(s);
            track.speedFactor = 1;
            showSpeedMarker(ctx);
            return Outcome::Stay;
        }
        if (key == "T" && s.mission.orbitSource == 1 && s.mission.metLaunchDate != 0) {
            toggleMetTimes(ctx);
            return Outcome::Stay;
        }
    }
}

// One pass of the blink: the symbol goes off for 0.6 s when the second is
// young enough. The wait runs on the monotonic clock, so midnight or a
// clock set meanwhile cannot stretch it. False when ENTER arrived.
bool blink(Context& ctx) {
    ProgramState& s = ctx.state;
    if (s.options.symbolBlinking != 1 || s.track.symbolShown != 1 || s.track.catchingUp != 0) return true;
    const double t = programTimeOfDay(ctx);
    const double start = ctx.platform.clock.monotonicSeconds();
    if (t - std::floor(t) >= BlinkStartLimit) return true;
    eraseSymbol(ctx);
    const bool stay = sleepHoldingKeys(ctx, start + BlinkOffSeconds);
    drawSymbol(ctx);
    return stay;
}

// The track time of this pass of the loop. In slow mode a position is
// computed only every 5 s of the program clock (at x1 on a multiple of 5);
// false when this second only refreshes the local clock.
bool advanceTrackTime(Context& ctx) {
    ProgramState& s = ctx.state;
    TrackState& track = s.track;
    if (s.options.slowComputer == 0) {
        track.trackTime += track.speedFactor;
        return true;
    }
    const double now = clockSeconds(s);
    if (now - track.lastSlowUpdate < SlowUpdateSeconds) return false;
    track.lastSlowUpdate = now;
    if (track.speedFactor == 1) {
        track.trackTime += SlowUpdateSeconds;
        while (std::fmod(roundHalfEven(track.trackTime), SlowUpdateSeconds) != 0) track.trackTime -= 1.0;
    } else {
        track.trackTime += track.speedFactor;
    }
    return true;
}

Next realTimeLoop(Context& ctx) {
    ProgramState& s = ctx.state;
    for (;;) {
        if (blink(ctx) && waitForNextSecond(ctx)) {
            if (advanceTrackTime(ctx)) {
                setTrackInstant(s);
                s.track.panelTime = s.track.trackTime + s.launch.metAtEpochSeconds;
                trackStep(ctx);
            } else {
                showLocalTime(ctx);
            }
        }
        if (handleKeys(ctx) == Outcome::Leave) return leaveDisplay(ctx);
    }
}

Next realTimeEntry(Context& ctx) {
    ProgramState& s = ctx.state;
    TrackState& track = s.track;
    track.noPosition = 0;
    // trackTime belongs to the second just read: the next pass comes with
    // the next second.
    s.lastSecondShown = s.clock.second;
    setTrackInstant(s);
    s.position = computePosition(s.orbit, track.trackTime);
    track.shownSimulationDate.clear();
    drawPanelLabels(ctx);
    track.panelTime = track.trackTime + s.launch.metAtEpochSeconds;
    showPanelValues(ctx);
    trackStep(ctx);
    return realTimeLoop(ctx);
}

// The simple model before launch: the future track from the launch, and
// the countdown in the panel until the elapsed time reaches 0.
Next countdown(Context& ctx) {
    ProgramState& s = ctx.state;
    TrackState& track = s.track;
    track.trackTime = s.mission.timeAdjustSeconds;
    track.minuteCounter = 0;
    if (!drawFutureTrack(ctx)) return leaveDisplay(ctx);
    drawPanelLabels(ctx);
    s.lastSecondShown = -1;
    for (;;) {
        const std::string key = takeKey(ctx);
        if (key == keys::Enter) return leaveDisplay(ctx);
        if (!key.empty()) continue;  // discarded
        readClock(ctx);
        if (s.clock.second == s.lastSecondShown) {
            sleepUntilNextSecond(ctx);
            continue;
        }
        // Measured across midnight: a launch just after midnight comes
        // on the next date.
        const double elapsed = elapsedSinceLaunch(s);
        if (elapsed >= 0) {
            // The real-time loop starts from the launch second itself.
            track.trackTime = elapsed;
            return realTimeEntry(ctx);
        }
        s.lastSecondShown = s.clock.second;
        track.trackTimeOfDay = s.clock.localSecondsOfDay;
        track.trackDate = s.clock.localDateJd;
        track.trackTime = elapsed;
        track.panelTime = track.trackTime;
        showPanelValues(ctx);
    }
}

// Brings a display that started from the exact start time up to the
// present in 60 s steps, then 10 s steps; the simulation time shows in
// LightRed meanwhile.
Next catchUp(Context& ctx) {
    ProgramState& s = ctx.state;
    TrackState& track = s.track;
    track.catchingUp = 1;
    track.speedFactor = 1;
    int step = 60;
    for (;;) {
        const std::string key = upper(takeKey(ctx));
        if (key == keys::Enter) return leaveDisplay(ctx);
        if (key == "P") {
            track.speedFactor = static_cast<Int16>(step);
            pauseTracking(ctx);
        }
        readClock(ctx);
        const double now = elapsedSinceLaunch(s);
        if (track.trackTime + step > now) {
            if (step == 10) break;
            step = 10;
        }
        track.trackTime += step;
        // Date and time of day always from the same track time, so the
        // catch-up never runs past the present.
        setTrackInstant(s);
        track.panelTime = track.trackTime + s.launch.metAtEpochSeconds;
        trackStep(ctx);
        if (!(track.trackTime < now)) break;
    }
    track.catchingUp = 0;
    readClock(ctx);
    track.trackTime = elapsedSinceLaunch(s);
    setTrackInstant(s);
    track.speedFactor = 1;
    // A marker left by a pause during the catch-up goes.
    showSpeedMarker(ctx);
    return realTimeEntry(ctx);
}

// The track drawn from the last full minute, then the catch-up.
Next resumeFromPresent(Context& ctx) {
    ProgramState& s = ctx.state;
    TrackState& track = s.track;
    const Mission& m = s.mission;
    const double exact = m.orbitSource == 0 ? elapsedSinceLaunch(s) : elementSetStartTime(s);
    const double minuteStart = std::floor(exact / 60.0) * 60.0;
    track.trackTime = minuteStart + 1.0;
    int n = 0;
    if (m.orbitSource != 0 || track.trackTime >= PastTrackMinutes * 60.0) {
        n = PastTrackMinutes;
    } else if (track.trackTime > 0) {
        n = static_cast<int>(std::floor(track.trackTime / 60.0));
    } else {
        track.trackTime = 0;
    }
    track.minuteCounter = static_cast<Int16>(n);
    if (!drawPastTrack(ctx, n)) return leaveDisplay(ctx);
    setTrackInstant(s);
    track.panelTime = track.trackTime + s.launch.metAtEpochSeconds;
    if (!drawFutureTrack(ctx)) return leaveDisplay(ctx);
    track.trackTime = minuteStart;
    setTrackInstant(s);
    trackStep(ctx);
    track.trackTime = exact;
    setTrackInstant(s);
    track.noPosition = 0;
    drawPanelLabels(ctx);
    return catchUp(ctx);
}

Next runTracking(Context& ctx) {
    ProgramState& s = ctx.state;
    TrackState& track = s.track;
    Screen& screen = ctx.platform.screen;
    const Mission& m = s.mission;

    if (screen.mode() != s.display.graphicsMode) screen.setMode(s.display.graphicsMode);
    setTrackingPalette(ctx);
    screen.clearScreen();
    screen.locate(1, 1);
    screen.setCursorVisible(false);
    screen.setViewportRows(0, s.display.mapViewBottom);
    readClock(ctx);

    const bool shuttle = isShuttleTitle(m.title);
    track.shuttleShape = shuttle ? 1 : s.options.shuttleSymbolForced;
    track.relayStatusText.clear();
    track.shownSimulationDate.clear();
    track.shownLocalDate.clear();
    // Every entry starts at x1 with nothing of the last run on the screen.
    track.speedFactor = 1;
    track.catchingUp = 0;
    track.symbolShown = 0;
    track.footprintCount = 0;
    track.heldKeys.clear();
    s.nodes.havePrevious = false;
    s.simpleOrbit.launchSiteLongitude = LaunchSiteLongitude;
    s.simpleOrbit.launchSiteLatitude = LaunchSiteLatitude;
    updateLaunchTexts(s);

    setUpTrackedOrbit(ctx);
    if (s.display.kind > LowRes640x200 && shuttle) drawRelayBoundaries(ctx);
    drawMapFrame(ctx);
    drawMapOutline(ctx);
    drawNodeBox(ctx);
    if (s.visibility.visibilityRadiusDeg > 0) drawSiteMarker(ctx);

    track.trackRing.fill(TrackPoint{});
    track.noPosition = 1;
    readClock(ctx);
    // The first pass of slow mode computes a position.
    track.lastSlowUpdate = clockSeconds(s) - SlowUpdateSeconds;

    if (m.orbitSource == 0 && elapsedSinceLaunch(s) <= 0) return countdown(ctx);
    return resumeFromPresent(ctx);
}

}  // namespace

// The mission's orbit (ProgramState::orbit), the simple model's set-up
// and the visibility footprint. The footprint rests on the orbit radius:
// the simple model's constant one, or an element set's at the present.
// When the present cannot be computed, the first tracking step says so;
// until then the radius last shown serves.
void setUpTrackedOrbit(Context& ctx) {
    ProgramState& s = ctx.state;
    if (s.mission.orbitSource != 0) {
        s.orbit = missionOrbit(s);
        double radius = s.position.orbitRadiusKm;
        try {
            radius = computePosition(s.orbit, elementSetStartTime(s)).orbitRadiusKm;
        } catch (const OrbitDecayedError&) {
        }
        s.visibility = computeVisibilityRadius(s.site, radius, s.display);
        return;
    }
    const SimpleOrbitSetUp setUp = setUpSimpleOrbit(s.mission);
    s.mission.altitudeNm = setUp.altitudeNm;
    s.timing.nodalRate = setUp.nodalRate;
    s.simpleOrbit.nodalDriftDegPerSec = setUp.nodalDriftDegPerSec;
    s.position.orbitRadiusKm = setUp.orbitRadiusKm;
    s.visibility = computeVisibilityRadius(s.site, setUp.orbitRadiusKm, s.display);
    s.orbit = missionOrbit(s);
    const bool searched = startArgumentSearched(s.orbit);
    Screen& screen = ctx.platform.screen;
    if (searched) {
        screen.clearScreen();
        setColour(ctx, s.colours.LightGreen);
        centreText(ctx, "Calculating Initial Launch Trajectory", 5, 1, 80);
        setColour(ctx, s.colours.LightRed);
        centreText(ctx, "Please wait ...", 8, 1, 80);
    }
    s.simpleOrbit.startArgument = findStartArgument(s.orbit, s.display.kind);
    s.orbit.simpleOrbit.startArgument = s.simpleOrbit.startArgument;
    if (searched) screen.clearScreen();
}

double elapsedSinceLaunch(const ProgramState& state) {
    const Mission& m = state.mission;
    return (state.clock.localDateJd - m.launchDateLocal) * 86400.0 + (state.clock.localSecondsOfDay - m.launchTimeLocal);
}

void setTrackInstant(ProgramState& state) {
    TrackState& track = state.track;
    const double v = state.mission.launchTimeLocal + track.trackTime;
    const double days = std::floor(v / 86400.0);
    track.trackTimeOfDay = v - days * 86400.0;
    track.trackDate = state.mission.launchDateLocal + days;
}

Next startDemonstration(Context& ctx) {
    ProgramState& s = ctx.state;
    Mission& m = s.mission;
    m.demoRunning = 1;
    m.savedOrbitSource = m.orbitSource;
    m.orbitSource = 0;
    m.elementsReadThisRun = 0;
    s.track.trackTime = 0;
    s.track.showMetTimesBeforeDemo = s.options.showMetTimes;
    s.options.showMetTimes = 0;

    m.periodSeconds = DemoPeriodSeconds;
    m.inclinationDeg = DemoInclinationDeg;
    m.title = s.demoTitle;
    m.adjustmentsEntered = 0;
    m.longitudeAdjustDeg = 0;
    m.timeAdjustSeconds = 0;
    s.track.speedFactor = 1;

    readClock(ctx);
    double launchTime = std::floor((s.display.launchLeadSeconds + s.clock.localSecondsOfDay) / 10.0) * 10.0;
    double launchDate = s.clock.localDateJd;
    carryIntoDay(launchTime, launchDate);  // shortly before midnight: the next day
    m.launchTimeLocal = launchTime;
    m.launchDateLocal = launchDate;
    m.launchTimeUtc = launchTime - s.clockSettings.totalOffsetSeconds;
    m.launchDateUtc = launchDate;
    carryIntoDay(m.launchTimeUtc, m.launchDateUtc);
    updateLaunchTexts(s);
    ctx.platform.screen.setMode(s.display.graphicsMode);
    return resumeTracking(ctx);
}

Next resumeTracking(Context& ctx) {
    try {
        return runTracking(ctx);
    } catch (const OrbitDecayedError&) {
        showOrbitNotComputable(ctx);
        return leaveDisplay(ctx);
    } catch (const QuitRequested&) {
        // The window was closed: the settings written on the way out hold
        // the user's own choice, not the demonstration's.
        leaveDisplay(ctx);
        throw;
    }
}

void pauseTracking(Context& ctx) {
    ProgramState& s = ctx.state;
    TrackState& track = s.track;
    const Int16 speedBefore = track.speedFactor;
    showPauseLine(ctx);
    readClock(ctx);
    for (;;) {
        const std::string key = upper(takeKey(ctx));
        bool step = false, end = false;
        if (key == "+" || key == "=") {
            track.trackTime += track.speedFactor;
            step = true;
        } else if (key == "-") {
            track.trackTime -= track.speedFactor;
            step = true;
        } else if (key == "F") {
            advanceSpeed(track);
            showSpeedMarker(ctx);
        } else if (!key.empty()) {
            end = true;
        }
        readClock(ctx);
        if (s.clock.second != s.lastSecondShown) {
            s.lastSecondShown = s.clock.second;
            printAt(ctx, s.display.panelRow + 4, 16, s.colours.Yellow,
                    s.clock.localDateText + "  " + s.clock.localTimeText);
        }
        if (step) {
            setTrackInstant(s);
            track.panelTime = track.trackTime + s.launch.metAtEpochSeconds;
            trackStep(ctx);
        }
        if (end) break;
        if (key.empty()) sleepUntilNextSecond(ctx);
    }
    restorePauseLine(ctx);
    track.speedFactor = speedBefore;
    showSpeedMarker(ctx);
}

void showSpeedMarker(Context& ctx) {
    ProgramState& s = ctx.state;
    TrackState& track = s.track;
    Screen& screen = ctx.platform.screen;
    screen.locate(s.display.panelRow, 70);
    setColour(ctx, s.colours.LightRed);
    if (track.speedFactor == 10) {
        track.trackTime = std::floor(track.trackTime / 10.0) * 10.0;
        screen.print("     (x10)");
    } else if (track.speedFactor == 60) {
        track.trackTime = std::floor(track.trackTime / 60.0) * 60.0;
        screen.print("     (x60)");
    } else {
        screen.print(std::string(10, ' '));
        track.relayStatusText.clear();
    }
}

void showOrbitNotComputable(Context& ctx) {
    ProgramState& s = ctx.state;
    Screen& screen = ctx.platform.screen;
    screen.setMode(GraphicsMode::Text80);
    screen.setCursorVisible(false);
    screen.clearScreen();
    const double daysOld = std::floor(s.track.trackTime / 86400.0);
    setColour(ctx, s.colours.LightRed);
    screen.print("The orbit can not be computed for this time.\n");
    screen.print("Elements of " + calendarDateFromJulianDay(s.elements.epochJulianDay).text + " (" +
                 formatGeneralBare(daysOld) + (daysOld == 1 ? " day old)\n" : " days old)\n"));
    screen.print("\n");
    setColour(ctx, s.colours.Yellow);
    pressAnyKey(ctx);
}

}  // namespace zentrack
