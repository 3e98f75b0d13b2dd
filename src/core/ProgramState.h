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
#include "core/Vector3.h"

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
struct ElementSet {
    double satelliteNumber = 0, launchYear = 0, launchNumber = 0, launchPiece = 0;
    double epochYear = 0, epochDay = 0, meanMotionDot = 0, bstar = 0;
    double ephemerisType = 0, elementNumber = 0;
    double inclinationDeg = 0, raanDeg = 0, eccentricity = 0, argPerigeeDeg = 0;
    double meanAnomalyDeg = 0, meanMotionRevDay = 0, revolutionNumber = 0;
    JulianDay epochJulianDay = 0;
    double meanAnomaly = 0, raan = 0, argPerigee = 0, inclination = 0;  // radians
    double meanMotion = 0;        // radians per minute
    double meanMotionDotRad = 0;  // radians per minute squared
};

// The quantities of the SGP4 model that do not depend on the time, with
// the names of Spacetrack Report No. 3.
struct Sgp4Coefficients {
    double COSIO = 0, SINIO = 0, THETA2 = 0, X3THM1 = 0, X1MTH2 = 0, X7THM1 = 0;
    double BETAO2 = 0, BETAO = 0, XNODP = 0, AODP = 0;
    Int16 ISIMP = 0;
    double S4 = 0, QOMS24 = 0, ETA = 0, C1 = 0, C4 = 0, C5 = 0, D2 = 0, D3 = 0, D4 = 0;
    double XMDOT = 0, OMGDOT = 0, XNODOT = 0, OMGCOF = 0, XMCOF = 0, XNODCF = 0;
    double T2COF = 0, T3COF = 0, T4COF = 0, T5COF = 0, XLCOF = 0, AYCOF = 0;
    double DELMO = 0, SINMO = 0;
    // The revised model's additions: the floor under the mean eccentricity
    // E (below -0.001, where the classic model's check fails first, for
    // the classic model), the tolerance of Kepler's equation and the
    // largest Newton step taken (unbounded for the classic model).
    double EFLOOR = -1.0, KEPTOL = 1e-10, KEPSTEP = 1e300;
};

// Which SGP4 model an element set is propagated with. Classic: the
// near-Earth equations of Spacetrack Report No. 3 for every set, as the
// tracker has always computed them. Revised: the model of "Revisiting
// Spacetrack Report #3" (AIAA 2006-6753) in its improved mode, with the
// WGS-72 (old) constants: the deep-space equations for periods of 225
// minutes and more, and for near-Earth sets the drag terms that divide by
// the eccentricity left out at eccentricities of 1e-4 and below, the mean
// eccentricity held at 1e-6 and more, and Kepler's equation solved to
// 1e-12 with Newton steps held to 0.95.
enum class Sgp4Model { Classic, Revised };

// The quantities of the deep-space branch (orbit/Sgp4DeepSpace.h) that do
// not depend on the time, with the names of "Revisiting Spacetrack Report
// #3" (AIAA 2006-6753).
struct DeepSpaceCoefficients {
    // The element set: days from 1949 December 31 0h UT to the epoch, and
    // the mean elements (radians, radians per minute).
    double epoch1950 = 0;
    double ecco = 0, inclo = 0, nodeo = 0, argpo = 0, mo = 0, bstar = 0, noUnkozai = 0;
    // Secular gravity and drag of the near-Earth part.
    double cc1 = 0, cc4 = 0, mdot = 0, argpdot = 0, nodedot = 0, nodecf = 0, t2cof = 0;
    // Sidereal angle of the epoch.
    double gsto = 0;
    // sin and cos of the epoch's inclination, (xke / no) to the 2/3, and
    // 1 / no.
    double sinio = 0, cosio = 0, aoBase = 0, inverseNoUnkozai = 0;
    // Lunar and solar periodics: solar (se2 ... sl4, sgh2 ... sh3) and
    // lunar (ee2, e3, xi2 ... xh3) coefficients and the mean anomalies of
    // the Moon and the Sun at the epoch.
    double se2 = 0, se3 = 0, si2 = 0, si3 = 0, sl2 = 0, sl3 = 0, sl4 = 0, sgh2 = 0, sgh3 = 0, sgh4 = 0, sh2 = 0,
           sh3 = 0;
    double ee2 = 0, e3 = 0, xi2 = 0, xi3 = 0, xl2 = 0, xl3 = 0, xl4 = 0, xgh2 = 0, xgh3 = 0, xgh4 = 0, xh2 = 0,
           xh3 = 0;
    double zmol = 0, zmos = 0;
    // Lunar-solar secular rates, per minute.
    double dedt = 0, didt = 0, dmdt = 0, dnodt = 0, domdt = 0;
    // Resonance: 0 none, 1 one day (synchronous), 2 half a day.
    int irez = 0;
    double d2201 = 0, d2211 = 0, d3210 = 0, d3222 = 0, d4410 = 0, d4422 = 0, d5220 = 0, d5232 = 0, d5421 = 0,
           d5433 = 0;
    double del1 = 0, del2 = 0, del3 = 0;
    double xfact = 0, xlamo = 0;
};

// The SGP4 coefficients of one element set together with that set. Only
// initialiseSgp4 (orbit/Sgp4.h) builds one, and nothing changes it after
// that: a new element set gets a new state, so no set is ever propagated
// with the coefficients of another. A default state belongs to no set;
// propagating it fails as for a decayed orbit.
class Sgp4State {
public:
    Sgp4State() = default;
    const ElementSet& elements() const { return elements_; }
    const Sgp4Coefficients& coefficients() const { return coefficients_; }
    // Whether the set is propagated with the deep-space equations (asked
    // for, and a period of 225 minutes or more), and their coefficients.
    bool isDeepSpace() const { return deepSpace_; }
    Sgp4Model model() const { return model_; }
    const DeepSpaceCoefficients& deepSpaceCoefficients() const { return deepSpaceCoefficients_; }

private:
    friend Sgp4State initialiseSgp4(const ElementSet& elements, Sgp4Model model);
    Sgp4State(const ElementSet& elements, const Sgp4Coefficients& coefficients)
        : elements_(elements), coefficients_(coefficients) {}
    ElementSet elements_;
    Sgp4Coefficients coefficients_;
    bool deepSpace_ = false;
    Sgp4Model model_ = Sgp4Model::Classic;
    DeepSpaceCoefficients deepSpaceCoefficients_;
};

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
