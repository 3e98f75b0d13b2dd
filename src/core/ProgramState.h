// All state of the program: one ProgramState that lives as long as the run,
// made of plain records passed by reference to every screen. Fields keep
// fixed types: 16-bit integers, 32-bit floats where the value was one,
// doubles and texts.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "core/DisplayConfig.h"
#include "core/Earth.h"
#include "core/ElementSet.h"
#include "core/Vector3.h"
#include "orbit/sgp4/Sgp4State.h"

namespace zentrack {

using Int16 = std::int16_t;
using JulianDay = double;

struct Options {
    Int16 gridLines = 0;
    Int16 savedGridLines = 0;
    Int16 trackingStations = -1;  // 1 on, -1 off
    Int16 nodeData = 0;
    Int16 slowComputer = 0;
    Int16 symbolBlinking = -1;    // 1 on, -1 off
    Int16 printerLog = -1;        // 1 on, -1 off
    Int16 showMetTimes = 0;
    Int16 shuttleSymbolForced = 0;
    // 0/1: element sets are propagated with the revised model
    // (--deep-space; Sgp4Model::Revised); off, with the classic one.
    Int16 deepSpace = 0;
};

// ---------------------------------------------------------------- mission
struct Mission {
    std::string title;
    Int16 orbitSource = 0;  // 0 simple model, 1 element set, 2 element set to be read again
    std::string elementFileName;
    std::string satelliteName;
    double inclinationDeg = 0.0;
    double altitudeNm = 0.0;
    double periodSeconds = 0.0;
    double longitudeAdjustDeg = 0.0;
    double timeAdjustSeconds = 0.0;
    Int16 adjustmentsEntered = 0;
    double launchTimeLocal = 0.0, launchDateLocal = 0.0;
    double launchTimeUtc = 0.0, launchDateUtc = 0.0;
    double metLaunchDate = 0.0, metLaunchTime = 0.0;
    Int16 demoRunning = 0;
    Int16 savedOrbitSource = 0;
    Int16 elementsReadThisRun = 0;
};

// The observer's site. A default Site is the built-in site, Kelmarsh, CA;
// every other site is made by siteAt, which derives the radius from the
// elevation, so that the two always agree.
struct Site {
    std::string siteName = "Kelmarsh, CA";
    double siteLongitudeDeg = -118.4;
    double siteLatitudeDeg = 33.8;
    double siteElevationM = 186.0;
    double siteRadiusKm = siteRadiusFromElevation(186.0);
};

inline Site siteAt(std::string name, double longitudeDeg, double latitudeDeg, double elevationM) {
    return Site{std::move(name), longitudeDeg, latitudeDeg, elevationM, siteRadiusFromElevation(elevationM)};
}

// ---------------------------------------------------------------- clock
struct ClockSettings {
    double utcOffsetHours = -99.0;
    Int16 daylightFlag = 0;
    double totalOffsetSeconds = 0.0;
    std::string zoneLabel;
    std::string utcLabel = " UTC";
};

struct SimClock {
    double offsetDays = 0.0;
    double offsetWholeDays = 0.0;
    double offsetSecondsPart = 0.0;
    Int16 dayCarry = 0;
    std::string caption = "Current";
};

struct ClockReading {
    Int16 hour = 0, minute = 0, second = 0;
    std::string localTimeText;
    double localSecondsOfDay = 0.0;
    Int16 day = 0, month = 0, year = 0;
    std::string localDateText;
    JulianDay localDateJd = 0.0;
    double utcSecondsOfDay = 0.0;
    JulianDay utcJd = 0.0;
    std::string utcDateText;
};

// ---------------------------------------------------------------- orbit

// The position of the satellite at one instant, as computePosition
// (orbit/MissionOrbit.h) returns it; the tracking display keeps the one of
// the time it shows in ProgramState::position.
struct OrbitPosition {
    JulianDay currentJulianDay = 0;
    double currentHoursUt = 0;
    double siderealAngle = 0;
    double orbitRadiusKm = 0;
    double altitudeNm = 0;
    double subLatitude = 0, subLongitude = 0;
    double orbitAngle = 0;
    double orbitNumber = 0;
    // The orbit number cut to whole hundredths, as the panel shows it.
    double orbitHundredths = 0;
    double elevationDeg = 0, azimuthDeg = 0, rangeKm = 0;
    // Element sets: the SGP4 position and velocity in the element set's
    // equatorial frame; the simple model leaves the velocity 0. The
    // observed point is what the look angles are computed for.
    Vector3 satellitePositionKm, satelliteVelocityKms, observedPointKm;
};

struct OrbitTiming {
    double nodalRate = 0;             // radians per second
    double referenceNodeSeconds = 0;  // seconds from the epoch
};

struct NodeCrossing {
    double timeSeconds = 0, dayNumber = 0, longitudeDeg = 0, orbitNumber = 0;
};

struct NodeDetection {
    NodeCrossing ascendingNode, descendingNode;
    double previousTime = 0, previousLatitude = 0, previousLongitude = 0;
    bool havePrevious = false;
};

struct Visibility {
    double visibilityRadiusDeg = 0;
    std::array<Int16, 360> footprintOffsetX{}, footprintOffsetY{};
};

struct SimpleOrbit {
    double nodalDriftDegPerSec = 0;
    double startArgument = 0;
    double launchSiteLongitude = -80.7;
    double launchSiteLatitude = 28.47;
    double sqrtGravityM = 0;   // square root of 3.986012e14 m3/s2
    double sqrtGravityKm = 0;  // square root of 398601.2 km3/s2
};

// The orbit of a mission as a value: everything a position needs, copied
// out of the program state or built from an element set or a simple-model
// mission (orbit/MissionOrbit.h computes with it).
struct MissionOrbit {
    Int16 orbitSource = 0;  // 0 the simple model, above 0 an element set

    // Element sets: the set, its SGP4 coefficients (built from the same
    // set) and its timing; the simple model uses timing.nodalRate as the
    // orbit's angular rate.
    ElementSet elements;
    Sgp4State sgp4;
    OrbitTiming timing;
    double periodSeconds = 0;

    // The simple model: the Mission fields it reads, its set-up and start.
    double inclinationDeg = 0;
    double launchDateLocal = 0, launchTimeLocal = 0;
    double longitudeAdjustDeg = 0, timeAdjustSeconds = 0;
    double altitudeNm = 0;
    double orbitRadiusKm = 0;
    SimpleOrbit simpleOrbit;

    // The observer's site.
    Site site;
};

// ---------------------------------------------------------------- map
constexpr int MapCapacity = 7550;

struct MapOutline {
    std::array<Int16, MapCapacity + 1> screenX{}, screenY{};
    Int16 count = 0;
};

// ---------------------------------------------------------------- tracking
struct TrackPoint {
    Int16 column = -1, row = 0, background = 0;
};

struct TrackState {
    double trackTime = 0;
    Int16 speedFactor = 1;
    double trackTimeOfDay = 0, trackDate = 0;
    double panelTime = 0;
    Int16 shuttleShape = 0;
    Int16 noPosition = 1;
    Int16 catchingUp = 0;
    double lastSlowUpdate = 0;
    Int16 minuteCounter = 0;
    std::array<TrackPoint, 360> trackRing{};
    Int16 symbolColumn = 0, symbolRow = 0;
    Int16 symbolShown = 0;
    std::array<Int16, 101> symbolBackground{};
    Int16 symbolColour = 15;
    // Status panel.
    bool panelFixedShown = false;
    std::string shownSimulationDate, shownLocalDate;
    // Relay coverage.
    std::string relayStatusText;
    // The footprint pixels that drawFootprint set (and only those), so that
    // eraseFootprint clears nothing else of the same colour.
    std::array<Int16, 360> footprintColumn{}, footprintRow{};
    Int16 footprintCount = 0;
    // showMetTimes as it was when the demonstration started; given back
    // when the display is left.
    Int16 showMetTimesBeforeDemo = 0;
    // Keys typed while the tracking display waited (for the next second or
    // during the blink), handled in order at its key step.
    std::deque<std::string> heldKeys;
};

struct LaunchTexts {
    std::string launchDateText, launchTimeText;
    double metAtEpochSeconds = 0;
};

struct PrinterLogState {
    Int16 logLineCount = 0, logPageCount = 0, nodeDataBeforeLog = 0;
    double lastAscendingSeconds = 0, lastDescendingSeconds = 0;
};

// ---------------------------------------------------------------- files
struct SavedMission {
    double period = 0, inclination = 0;
    double referenceDate = 0, referenceTime = 0;
    double longitudeAdjustment = 0, orbitTimeAdjustment = 0;
    double utcOffsetRead = -99.0;
    Int16 daylightFlagRead = 0;
    Int16 nodeDataRead = 0, trackingStationsRead = 0;
};

struct SettingsFileState {
    std::string settingsFileName = "ZENTRACK.INI";
    Int16 fileVersion = 0;
    Int16 savedLaunchIsLocal = 0;
};

// ---------------------------------------------------------------- program
struct ProgramState {
    Int16 programVersion = 9049;
    std::string commandText;
    std::string demoTitle = "STS-29 Discovery (DEMO)";
    std::string lastMissionTitle;
    Int16 mapLoaded = 0;
    // 1 while the map reload started by the options menu's map-centre key
    // runs: ESC there saves the settings before the program ends.
    Int16 mapReloadFromOptions = 0;
    DisplayConfig display;
    ColourTable colours;
    Options options;

    Mission mission;
    Site site;
    ClockSettings clockSettings;
    SimClock simClock;
    ClockReading clock;
    Int16 clockRow = 7;
    std::string utcTimeLine;
    Int16 lastSecondShown = -1;
    // Remembered cursor position of a menu's selection prompt.
    Int16 promptRow = 23, promptColumn = 36;
    // The main menu's resume text; keeps its value while no title is known.
    std::string menuResumeText;

    ElementSet elements;
    Sgp4State sgp4;
    // The tracked mission's orbit, built from the fields above by the
    // tracking display when it is entered (setUpTrackedOrbit); the mission
    // and the site do not change while it runs. Every position of the
    // display is computed from it.
    MissionOrbit orbit;
    OrbitPosition position;
    OrbitTiming timing;
    NodeDetection nodes;
    Visibility visibility;
    SimpleOrbit simpleOrbit;

    MapOutline map;
    TrackState track;
    LaunchTexts launch;
    PrinterLogState log;

    SavedMission savedMission;
    SettingsFileState settings;
    std::string totalOffsetText;
};

}  // namespace zentrack
