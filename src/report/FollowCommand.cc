/*
 * Runs a satellite tracking session: it turns the command line into a request, loads site and
 * elements, connects the devices, then loops until enough passes are done or a signal comes. The
 * loop works on whole seconds of a program clock that may run faster than real time. Each tick
 * lets the pass control append commands to a list, which the loop queues on the matching device;
 * answers come back as events that update the reported position, the dial offsets and the log. A
 * pass must be planned before ticks do anything, and the tick that reaches LOS plans the next one.
 */
#include "report/FollowCommand.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>

#include "files/CityFile.h"
#include "orbit/sgp4/OrbitErrors.h"
#include "orbit/PassSearch.h"
#include "platform/AppendLog.h"
#include "platform/PosixIo.h"
#include "platform/StopSignals.h"
#include "platform/TcpLine.h"
#include "platform/Trimmed.h"
#include "platform/VisibleText.h"
#include "report/BatchCommand.h"
#include "report/BatchOutput.h"
#include "report/PassOrbit.h"
#include "timekeeping/NumberFormat.h"

namespace zentrack {

namespace {

// The Julian day of 1970-01-01 00:00 UTC; the half is there because Julian days begin at noon.
constexpr double UnixEpochJulianDay = 2440587.5;
// At this speed one real second holds 600 ticks, which the loop in run() works off in batches.
constexpr double MaxSpeed = 600;
// How far ahead the next pass is looked for.
constexpr double SearchDays = 7;
constexpr double ConnectTimeoutSeconds = 5;
// A rotator this far from the target for this long (program seconds) is
// lagging.
constexpr double LagDeg = 5, LagSeconds = 10;
// How long the last commands may take to leave at the end.
constexpr double DrainSeconds = 3;
// The status block is redrawn at most this often (real seconds).
constexpr double RedrawSeconds = 0.25;

void report(std::ostream& err, const std::string& text) { err << "zentrack follow: " << text << "\n"; }

// Zero counts as positive and gets a plus; a negative number brings its own minus sign from
// formatFixed.
std::string signedFixed(double v, int decimals) { return (v >= 0 ? "+" : "") + formatFixed(v, decimals); }

// Program time (Unix seconds, UTC) as text.
CivilDateTime civilOf(double unixSeconds) {
    // Rounding to whole milliseconds comes before the split into fields, so a carry reaches the
    // minutes and hours: 12:00:59.9996 becomes 12:01:00.000, and the seconds field cannot show 60.
    return fromCivilMicros(static_cast<CivilMicros>(std::llround(unixSeconds * 1000.0)) * 1000);
}
std::string clockText(double unixSeconds) {
    const CivilDateTime c = civilOf(unixSeconds);
    return zeroPadded(c.hour, 2) + ":" + zeroPadded(c.minute, 2) + ":" + zeroPadded(c.second, 2);
}
std::string dateText(const CivilDateTime& c) {
    return std::to_string(c.year) + "-" + zeroPadded(c.month, 2) + "-" + zeroPadded(c.day, 2);
}
// Seconds and milliseconds both come from civilOf() on the same input, so they were rounded
// together and cannot disagree. The milliseconds are padded by hand to three digits: 7 gives
// "007".
std::string isoMillis(double unixSeconds) {
    const CivilDateTime c = civilOf(unixSeconds);
    const int ms = c.micros / 1000;
    return dateText(c) + "T" + clockText(unixSeconds) + "." + (ms < 100 ? "0" : "") + (ms < 10 ? "0" : "") +
           std::to_string(ms) + "Z";
}
// Rounds to whole seconds and shows a negative span as zero. Hours appear only from 3600 s on: 125
// gives "2:05", 3725 gives "1:02:05", and 3599.6 rounds up first and gives "1:00:00".
std::string durationText(double seconds) {
    const long s = std::max(0L, std::lround(seconds));
    return (s >= 3600 ? std::to_string(s / 3600) + ":" + zeroPadded(static_cast<int>(s / 60 % 60), 2)
                      : std::to_string(s / 60)) +
           ":" + zeroPadded(static_cast<int>(s % 60), 2);
}

// A double near 2.44 million days resolves about 40 microseconds, ample for ticks one second
// apart, but times that went through a Julian day should not be compared for exact equality with
// the original.
JulianDay julianDayOf(double unixSeconds) { return UnixEpochJulianDay + unixSeconds / 86400.0; }
double unixOf(JulianDay jd) { return (jd - UnixEpochJulianDay) * 86400.0; }

// Brings an angle difference into the range above -180 up to and including 180. fmod keeps the
// sign and leaves less than one turn, so a single correction is enough: 359 - 1 = 358 becomes -2,
// and -180 becomes 180.
double wrap180(double d) {
    d = std::fmod(d, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d <= -180.0) d += 360.0;
    return d;
}

// Splits at the last colon, so an IPv6 host keeps its own colons: "[::1]:4533" gives host "::1"
// and port 4533. The address may be partly filled when this returns false, so callers must not use
// it then.
bool parseAddress(const std::string& text, DeviceAddress& a) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    a.host = text.substr(0, colon);
    if (a.host.size() > 2 && a.host.front() == '[' && a.host.back() == ']') a.host = a.host.substr(1, a.host.size() - 2);
    double port = 0;
    // The port is read as a floating-point number, hence the test for a whole value before the
    // cast below.
    if (!parseNumber(text.substr(colon + 1), port) || port < 1 || port > 65535 || port != std::floor(port)) return false;
    a.port = static_cast<int>(port);
    return !a.host.empty() && a.host.find_first_of(" /") == std::string::npos;
}

// Splits at the first separator, and both halves must be numbers. When only the second half is
// bad, a has already been written, so the results count only on true.
bool parsePair(const std::string& text, char separator, double& a, double& b) {
    const auto at = text.find(separator);
    return at != std::string::npos && parseNumber(text.substr(0, at), a) && parseNumber(text.substr(at + 1), b);
}

}  // namespace

// Puts back the brackets that parseAddress() strips from an IPv6 host; without them the port could
// not be told from the last group of the address.
std::string DeviceAddress::text() const {
    return (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

// The ranges and times quoted in this text are typed by hand. A change to the checks in
// parseFollowArguments() or to constants such as SearchDays and MaxSpeed has to be repeated here.
std::string followUsage() {
    return "Usage:\n"
           "  zentrack follow --elements FILE --satellite NAME [--site SITE] [--geodetic]\n"
           "                  [--rotator HOST:PORT] [--radio HOST:PORT]\n"
           "                  [--downlink HZ] [--uplink HZ] [--downlink-offset HZ]\n"
           "                  [--uplink-offset HZ] [--doppler both|downlink|uplink|none]\n"
           "                  [--azimuth-range MIN:MAX] [--elevation-max 90|180]\n"
           "                  [--azimuth-only] [--park AZ,EL] [--tolerance DEG]\n"
           "                  [--min-elevation DEG] [--lead SECONDS] [--passes N]\n"
           "                  [--start YYYY-MM-DDTHH:MM:SS[Z]] [--speed X] [--log FILE]\n"
           "                  [--classic]\n"
           "\n"
           "Follows the passes of the satellite over the site with an antenna rotator\n"
           "and a radio behind hamlib's network daemons: rotctld (rotators, usually port\n"
           "4533) and rigctld (radios, usually port 4532). Only the hosts named are\n"
           "contacted. Before each pass the whole pass is planned: with an azimuth range\n"
           "beyond 360 degrees the branch that keeps the pass off the end stops, with\n"
           "--elevation-max 180 the flipped path (azimuth + 180, elevation 180 - el) when\n"
           "the pass would cross an end stop or culminates above 75 degrees; otherwise\n"
           "the plan says when the pass crosses the end stop and the rotator turns round.\n"
           "--lead seconds before AOS the rotator turns to the rising point; during the\n"
           "pass it gets 'P AZ EL' whenever the target moved more than --tolerance, and\n"
           "is asked for its position ('p') every 2 s. At LOS it parks (--park) or stays.\n"
           "The radio gets the downlink on its main VFO ('F') and the uplink as the split\n"
           "transmit frequency ('I'), Doppler-corrected from the range rate, whenever they\n"
           "changed by 10 Hz; the radio is asked for its frequency ('f', 'i') before\n"
           "each and every 2 s, and one away from the one sent by more than the next\n"
           "step (its dial was turned) becomes a new offset, never overwritten.\n"
           "\n"
           "  --elements FILE        a two-line element file or an orbit mean-elements\n"
           "                         message; --satellite picks the set as the passes\n"
           "                         command does\n"
           "  --site SITE            LAT,LON[,ELEV_M] or a city of ZENTRACK.CTY (default:\n"
           "                         the site of ZENTRACK.INI); --geodetic as for passes\n"
           "  --rotator HOST:PORT    the rotctld to point (none: no rotator)\n"
           "  --radio HOST:PORT      the rigctld to tune (needs --downlink or --uplink)\n"
           "  --downlink HZ, --uplink HZ      the satellite's nominal frequencies\n"
           "  --downlink-offset HZ, --uplink-offset HZ   added after the correction\n"
           "  --doppler LINKS        both (default), downlink, uplink or none: the links\n"
           "                         corrected; the others stay at their frequency\n"
           "  --azimuth-range MIN:MAX  the rotator's azimuth range, 360 to 720 degrees\n"
           "                         wide within -360 and 720 (default 0:360)\n"
           "  --elevation-max 90|180 the rotator's highest elevation (default 90)\n"
           "  --azimuth-only         a rotator without elevation: elevation 0 is sent\n"
           "  --park AZ,EL           where the rotator goes at LOS and on a stop\n"
           "                         (default: it stays where it is)\n"
           "  --tolerance DEG        0.1 to 30 (default 1)\n"
           "  --min-elevation DEG    the horizon of the passes, -5 to 89 (default 0);\n"
           "                         no elevation below 0 is ever sent\n"
           "  --lead SECONDS         0 to 3600 (default 120)\n"
           "  --passes N             end after N passes (default: go on)\n"
           "  --start TIME           run on a simulated clock from TIME (local time of\n"
           "                         ZENTRACK.INI, or UTC with a trailing Z) ...\n"
           "  --speed X              ... at X times real time, more than 0 up to 600\n"
           "                         (default 1); the commands are those of a real run\n"
           "                         at the simulated times\n"
           "  --log FILE             appends one JSON line per command sent and per\n"
           "                         answer read: {\"time\", \"device\", \"sent\"|\"answer\"},\n"
           "                         the time ISO 8601 UTC of the program's clock\n"
           "  --classic              the classic SGP4 model (default: the revised one)\n"
           "\n"
           "On a terminal one status block is redrawn in place; otherwise one line per\n"
           "event. A device that refuses the connection at the start ends the command;\n"
           "one lost later is tried again every 3 s. SIGINT or SIGTERM stops the\n"
           "rotator ('S'), parks it when --park is given and ends the command.\n"
           "\n"
           "Exit status 0 after the passes asked for or a stop by signal; 1 when the\n"
           "file or the satellite is missing, a device cannot be reached at the start,\n"
           "the log cannot be opened or no pass comes within 7 days; 2 for wrong\n"
           "arguments.\n";
}

// Works in two stages: the loop checks each option by itself, then the tests after it check what
// depends on several options, so the order on the command line does not matter. On false the
// request may be half filled and error holds the message.
bool parseFollowArguments(const std::vector<std::string>& args, FollowRequest& r, std::string& error) {
    std::vector<BatchOption> options;
    if (!readBatchOptions(args, {"--azimuth-only", "--classic", "--deep-space", "--geodetic"},
                          {"--elements", "--satellite", "--site", "--rotator", "--radio", "--downlink", "--uplink",
                           "--downlink-offset", "--uplink-offset", "--doppler", "--azimuth-range", "--elevation-max",
                           "--park", "--tolerance", "--min-elevation", "--lead", "--passes", "--start", "--speed",
                           "--log"},
                          options, r.help, error))
        return false;
    // Help wins before the required options are checked, so "--help" alone is accepted.
    if (r.help) return true;
    if (!readModelOption(options, r.model, error)) return false;
    FollowSettings& s = r.settings;
    // Held back until all options are read, because the azimuth range and the highest elevation
    // that bound it may come later on the command line.
    std::optional<Pointing> park;
    for (const BatchOption& o : options) {
        const std::string& option = o.name;
        const std::string& value = o.value;
        bool ok = true;
        // The hint on the permitted values, appended to the message below; it stays empty for
        // options that only need to be non-empty.
        std::string range;
        double a = 0, b = 0;
        // An option without a branch in this chain leaves ok true and passes silently; the model
        // switches do so, as readModelOption() has dealt with them above.
        if (option == "--azimuth-only") s.limits.azimuthOnly = true;
        else if (option == "--geodetic") r.geodetic = true;
        else if (option == "--elements") ok = !value.empty(), r.elementFile = value;
        else if (option == "--satellite") ok = !value.empty(), r.satellite = value;
        else if (option == "--site") {
            // Only the form of the value is tested here, with no city list at hand. The result is
            // thrown away, and so is any message, since a city can only be looked up in
            // runFollow(), which calls chooseSite() again with the city file.
            Site checked;
            if (chooseSite(value, std::nullopt, checked, error) == SiteChoice::Invalid) return false;
            error.clear();
            r.siteText = value;
            r.haveSite = true;
        } else if (option == "--rotator" || option == "--radio") {
            DeviceAddress address;
            ok = parseAddress(value, address);
            (option == "--rotator" ? r.rotator : r.radio) = address;
            range = " (HOST:PORT, a port from 1 to 65535)";
        } else if (option == "--downlink" || option == "--uplink") {
            ok = parseNumber(value, a) && a > 0 && a <= 1e12;
            (option == "--downlink" ? s.downlinkHz : s.uplinkHz) = a;
            range = " (Hz, more than 0, at most 1e12)";
        } else if (option == "--downlink-offset" || option == "--uplink-offset") {
            ok = parseNumber(value, a) && std::fabs(a) <= 1e9;
            (option == "--downlink-offset" ? s.downlinkOffsetHz : s.uplinkOffsetHz) = a;
            range = " (Hz, -1e9 to 1e9)";
        } else if (option == "--doppler") {
            ok = value == "both" || value == "downlink" || value == "uplink" || value == "none";
            // A word that is not known also ends up as Both here, but ok is already false and the
            // function returns before the setting is used.
            s.doppler = value == "downlink" ? DopplerLinks::Downlink
                        : value == "uplink" ? DopplerLinks::Uplink
                        : value == "none"   ? DopplerLinks::None
                                            : DopplerLinks::Both;
            range = " (both, downlink, uplink or none)";
        } else if (option == "--azimuth-range") {
            // The width must be at least a full turn, so every direction can be reached. 0:450
            // passes with a width of 450; 0:270 fails as too narrow, and -400:0 fails because it
            // starts below -360.
            ok = parsePair(value, ':', a, b) && a >= -360 && b <= 720 && b - a >= 360 && b - a <= 720;
            s.limits.azimuthMinDeg = a, s.limits.azimuthMaxDeg = b;
            range = " (MIN:MAX, 360 to 720 degrees wide, within -360 and 720)";
        } else if (option == "--elevation-max") {
            ok = value == "90" || value == "180";
            s.limits.elevationMaxDeg = value == "180" ? 180 : 90;
            range = " (90 or 180)";
        } else if (option == "--park") {
            ok = parsePair(value, ',', a, b);
            park = Pointing{a, b};
            range = " (AZ,EL in degrees)";
        } else if (option == "--tolerance") {
            ok = parseNumber(value, s.toleranceDeg) && s.toleranceDeg >= 0.1 && s.toleranceDeg <= 30;
            range = " (0.1 to 30 degrees)";
        } else if (option == "--min-elevation") {
            ok = parseNumber(value, r.minElevationDeg) && r.minElevationDeg >= -5 && r.minElevationDeg <= 89;
            range = " (-5 to 89 degrees)";
        } else if (option == "--lead") {
            ok = parseNumber(value, r.leadSeconds) && r.leadSeconds >= 0 && r.leadSeconds <= 3600;
            range = " (0 to 3600 seconds)";
        } else if (option == "--passes") {
            ok = parseNumber(value, a) && a >= 1 && a <= 1e6 && a == std::floor(a);
            r.passes = static_cast<long>(a);
            range = " (a whole number, 1 to 1000000)";
        } else if (option == "--start") {
            ok = r.haveStart = parseStartTime(value, r.start, r.startIsUtc);
            range = std::string(" (") + StartTimeForm + ")";
        } else if (option == "--speed") {
            ok = parseNumber(value, r.speed) && r.speed > 0 && r.speed <= MaxSpeed;
            range = " (more than 0, at most 600)";
        } else if (option == "--log") {
            ok = !value.empty(), r.logFile = value;
        }
        if (!ok) {
            error = "invalid value '" + visibleText(value) + "' for " + option + range;
            return false;
        }
    }
    // Both are needed in every run, and an empty value was already refused in the loop, so empty
    // here means the option was not given.
    if (r.elementFile.empty() || r.satellite.empty()) {
        error = "give --elements FILE and --satellite NAME";
        return false;
    }
    if (park) {
        const RotatorLimits& l = s.limits;
        // The park azimuth is compared as typed, without wrapping: with a range of -180:180, a
        // park azimuth of 270 is refused although -90 is the same direction.
        if (park->azimuthDeg < l.azimuthMinDeg || park->azimuthDeg > l.azimuthMaxDeg || park->elevationDeg < 0 ||
            park->elevationDeg > l.elevationMaxDeg) {
            error = "--park " + formatFixed(park->azimuthDeg, 2) + "," + formatFixed(park->elevationDeg, 2) +
                    " lies outside the rotator's range (azimuth " + formatFixed(l.azimuthMinDeg, 0) + " to " +
                    formatFixed(l.azimuthMaxDeg, 0) + ", elevation 0 to " + formatFixed(l.elevationMaxDeg, 0) + ")";
            return false;
        }
        s.park = park;
    }
    // The option checks accept only frequencies above zero, so zero or less stands for a link that
    // was not given. One link is enough.
    if (r.radio && s.downlinkHz <= 0 && s.uplinkHz <= 0) {
        error = "--radio needs --downlink HZ or --uplink HZ";
        return false;
    }
    // The settings carry only whether each device exists; the addresses stay in the request. The
    // pass logic and the status block go by these flags.
    s.rotator = r.rotator.has_value();
    s.radio = r.radio.has_value();
    return true;
}

namespace {

// The program's clock: the host's UTC at the start, or --start, running on
// the host's steady clock at the speed asked for.
class FollowClock {
public:
    // Ties the start time to the steady clock at the moment of construction, so program time
    // begins to run here. Setting the host's wall clock later does not make it jump.
    FollowClock(double startUnix, double speed) : start_(startUnix), speed_(speed), base_(steadySeconds()) {}
    double now() const { return programAt(steadySeconds()); }
    // With a speed of 60, two real seconds after construction give start plus 120 s.
    double programAt(double steady) const { return start_ + (steady - base_) * speed_; }
    // Real seconds until the program's clock shows t.
    double realUntil(double t) const { return (t - now()) / speed_; }
    double speed() const { return speed_; }

private:
    double start_, speed_, base_;
};

// A pass with its antenna plan. The three times repeat those of the pass as Unix seconds, so that
// ticks can be compared with them without going through Julian days each time.
struct PlannedPass {
    Pass pass;
    AntennaPlan plan;
    double aos = 0, tca = 0, los = 0;  // program time
};

// One run of the command.
class Follower {
public:
    // The request and the orbit are held by reference and must outlive this object. outFd must be
    // the descriptor behind out, because it alone decides between the redrawn block and plain
    // lines. The name is made printable once, here.
    Follower(const FollowRequest& r, const PassOrbit& orbit, std::string name, std::ostream& out, int outFd)
        : r_(r), orbit_(orbit), name_(visibleText(name)), out_(out), terminal_(isTerminal(outFd)), control_(r.settings) {}

    int run(FollowClock& clock, std::vector<std::unique_ptr<HamlibDevice>>& devices, AppendLog* log,
            StopSignals& signals);

private:
    // Converts program time to the elapsed seconds the orbit works with. The one integrator is
    // passed to this and to the searches in planNext(), so these calls share its state and must
    // not run at the same time.
    PassOrbit::TrackSample sampleAt(double programTime) { return orbit_.track(integrator_, orbit_.elapsedAt(julianDayOf(programTime))); }
    bool planNext(double from);
    void tick(double s, std::vector<DeviceCommand>& out);
    void handle(HamlibDevice& device, const DeviceEvent& e, double now);
    void serviceDevices(std::vector<std::unique_ptr<HamlibDevice>>& devices);
    void event(double t, const std::string& text);
    void drawStatus(double now, bool force);
    std::string planText() const;
    std::string passText() const;
    void logLine(double t, DeviceKind device, const char* field, const std::string& text);

    const FollowRequest& r_;
    const PassOrbit& orbit_;
    DeepSpaceIntegrator integrator_;
    std::string name_;
    std::ostream& out_;
    bool terminal_;
    PassControl control_;
    // Null when no log was asked for; logLine() then does nothing.
    AppendLog* log_ = nullptr;
    // Empty until the first plan succeeds. After the last pass it keeps that pass, so the final
    // status block can still show it.
    std::optional<PlannedPass> pass_;
    long passesDone_ = 0;
    // Set when the passes asked for are done or no further one is found. No more ticks run after
    // that, but the main loop goes on until the last commands have left.
    bool finished_ = false;
    PassOrbit::TrackSample current_;
    // The last position the rotator gave, empty until it has answered once. It helps to choose the
    // azimuth branch in planNext() and feeds the status block.
    std::optional<Pointing> reported_;
    // Program time of the first reading in a row that was too far off; empty while the rotator
    // keeps up.
    std::optional<double> lagSince_;
    bool lagWarned_ = false;
    bool announcedLead_ = false, announcedAos_ = false;
    // The frequencies last read from the radio in Hz, 0 while none has been read.
    std::int64_t reportedDown_ = 0, reportedUp_ = 0;
    // The frequencies last sent to the radio in Hz. 0 means none since the connection was made,
    // and read-backs are then not judged.
    std::int64_t givenDown_ = 0, givenUp_ = 0;
    // The latest event lines, at most three, kept only for the terminal's status block.
    std::vector<std::string> notes_;
    // What is wrong with each device, empty when nothing is: index 0 is the rotator, index 1 the
    // radio.
    std::vector<std::string> deviceState_ = {"", ""};
    // Height of the block on the screen, by which the cursor goes back up before the next drawing.
    int drawnLines_ = 0;
    // Far enough in the past that the first drawing is not held back by the redraw interval.
    double lastDraw_ = -1e9;
    const FollowClock* clock_ = nullptr;
};

// Writes one JSON object on one line, its keys in the order they are set. Line breaks within an
// answer are escaped by the JSON output, so a record still takes one line.
void Follower::logLine(double t, DeviceKind device, const char* field, const std::string& text) {
    if (!log_) return;
    nlohmann::ordered_json j;
    j["time"] = isoMillis(t);
    j["device"] = deviceName(device);
    j[field] = text;
    // A device may send bytes that are not valid UTF-8. The default handler would throw on them;
    // this one puts a replacement character in their place.
    log_->append(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// On a terminal the line only joins the notes and shows at the next drawStatus(), since printing
// it directly would upset the count of lines to go back. Elsewhere it is flushed at once, so a
// reader of a pipe sees it when it happens.
void Follower::event(double t, const std::string& text) {
    const std::string line = clockText(t) + " " + text;
    if (terminal_) {
        notes_.push_back(line);
        if (notes_.size() > 3) notes_.erase(notes_.begin());
    } else {
        out_ << line << "\n" << std::flush;
    }
}

// The cases are tested by precedence: a flipped path first, then a crossing, then a shifted
// branch, and the plain path last. Of several crossings only the first is given.
std::string Follower::planText() const {
    if (!pass_) return "";
    const AntennaPlan& p = pass_->plan;
    const RotatorLimits& l = r_.settings.limits;
    if (p.path == PathKind::Flipped) return "flipped path (azimuth + 180, elevation 180 - el)";
    if (!p.crossings.empty()) {
        const double t = unixOf(orbit_.look(p.crossings[0].t).utc);
        // An end stop lies at north when the range starts at a multiple of 360: 0:360 gives
        // "crosses north", while -180:180 gives "crosses the end stop".
        const bool north = std::fmod(l.azimuthMinDeg, 360.0) == 0;
        return std::string(north ? "crosses north" : "crosses the end stop") + " at " + clockText(t) +
               ": the rotator turns round";
    }
    // An offset of 360 with azimuths running from 370 to 440 reads "azimuth branch +360 (370 to
    // 440), no end stop".
    if (p.branchOffsetDeg != 0)
        return "azimuth branch " + signedFixed(p.branchOffsetDeg, 0) + " (" + formatFixed(p.azimuths.front(), 0) + " to " +
               formatFixed(p.azimuths.back(), 0) + "), no end stop";
    return "normal path, no end stop";
}

std::string Follower::passText() const {
    if (!pass_) return "";
    const Pass& p = pass_->pass;
    return "AOS " + clockText(pass_->aos) + " az " + formatFixed(p.aos.azimuthDeg, 0) + ", TCA " + clockText(pass_->tca) +
           " el " + formatFixed(p.tca.elevationDeg, 1) + ", LOS " + clockText(pass_->los) + " az " +
           formatFixed(p.los.azimuthDeg, 0);
}

// Finds the first pass that ends after start, plans the antenna for it and makes it the current
// one. A pass already under way counts, as only its LOS has to lie ahead. Returns false, leaving
// the old pass in place, when the search finds none.
bool Follower::planNext(double start) {
    const double from = start;
    PassSearchRequest request;
    request.startSeconds = orbit_.elapsedAt(julianDayOf(from));
    request.endSeconds = request.startSeconds + SearchDays * 86400.0;
    request.minElevationDeg = r_.minElevationDeg;
    request.orbit = orbit_.extent();
    request.siteEcefKm = orbit_.site().positionKm;
    const LookFunction look = [this](double t) { return orbit_.look(integrator_, t); };
    PassSearchResult found;
    try {
        found = findPasses(request, look);
    } catch (const OrbitDecayedError&) {
        found = PassSearchResult{};
    }
    for (const Pass& p : found.passes) {
        const double los = unixOf(p.los.utc);
        // tick() calls with the second after the one that reached LOS, so the pass just finished
        // is always skipped here and cannot be planned twice.
        if (los <= from) continue;
        PlannedPass planned;
        planned.pass = p;
        planned.aos = unixOf(p.aos.utc), planned.tca = unixOf(p.tca.utc), planned.los = los;
        // The track at AOS, at every whole second of the program's clock
        // and at LOS: the ticks at which commands go.
        std::vector<TrackAngles> track;
        auto add = [&](double programTime) {
            const LookSample s = orbit_.look(integrator_, orbit_.elapsedAt(julianDayOf(programTime)));
            track.push_back({s.t, s.azimuthDeg, s.elevationDeg});
        };
        add(planned.aos);
        // With AOS at 100.4 and LOS at 103.2 the track holds 100.4, 101, 102, 103 and 103.2.
        // Starting one above the floor and stopping short of LOS keeps either end from appearing
        // twice when it falls on a whole second.
        for (double s = std::floor(planned.aos) + 1; s < planned.los; s += 1) add(s);
        add(planned.los);
        // Of several branches, the one nearest where the rotator was sent.
        std::optional<double> from;
        // This from is an azimuth and hides the time of the same name above. The last position
        // sent comes before the reported one, because a rotator still turning reports where it is
        // and not where it is going. With nothing known it stays empty.
        if (control_.lastSentPointing()) from = control_.lastSentPointing()->azimuthDeg;
        else if (reported_) from = reported_->azimuthDeg;
        else if (r_.settings.park) from = r_.settings.park->azimuthDeg;
        planned.plan = planPass(track, r_.settings.limits, from);
        // Must be set before the two events below, as passText() and planText() read the current
        // pass.
        pass_ = planned;
        control_.startPass(pass_->plan);
        // The lag timer and the announcements belong to one pass; left over, they would warn at
        // once or keep the next AOS from being announced.
        lagSince_.reset();
        lagWarned_ = false;
        announcedLead_ = announcedAos_ = false;
        event(start, "next pass of " + name_ + ": " + passText());
        event(start, "plan: " + planText());
        return true;
    }
    event(from, name_ + " has no pass above " + formatFixed(r_.minElevationDeg, 1) + " degrees within " +
                    formatFixed(SearchDays, 0) + " days");
    return false;
}

// Does the work of one program second: picks the target, announces the stages and collects
// commands in out without sending them. At LOS it also closes the pass and plans the next. Calls
// must come in rising order of s, one per second.
void Follower::tick(double s, std::vector<DeviceCommand>& out) {
    if (!pass_) return;
    const PlannedPass& p = *pass_;
    // With AOS at 1000.4 and a lead of 120 s the limit is 880.4, so 881 is the first tick that
    // does anything.
    if (s < p.aos - r_.leadSeconds) return;
    const bool before = s < p.aos;
    // The first tick at or after LOS still makes one step, with the setting point as target,
    // before the pass is closed.
    const bool after = s >= p.los;
    // Before AOS the target is the rising point, after LOS the setting one.
    current_ = sampleAt(before ? p.aos : after ? p.los : s);
    if (before && !announcedLead_) {
        announcedLead_ = true;
        if (r_.settings.rotator) event(s, "turning to the rising point");
    }
    if (!before && !announcedAos_) {
        announcedAos_ = true;
        // In an unbroken run the first tick from AOS on comes less than a second after it: 1001
        // for an AOS at 1000.4. A larger gap means the run started in mid-pass.
        event(s, s - p.aos < 1 ? "AOS" : "joining the pass under way");
    }
    // Settings go into the list before the queries, and run() keeps that order for each device.
    control_.step(s, current_, out);
    control_.ask(s, out);
    if (!after) return;
    event(s, "LOS");
    // Comes before planNext() below, which hands the control a new plan; parking belongs to the
    // pass that has just ended.
    control_.park(s, out);
    if (r_.settings.park) event(s, "parking at " + formatFixed(r_.settings.park->azimuthDeg, 2) + " " + formatFixed(r_.settings.park->elevationDeg, 2));
    ++passesDone_;
    // A count of zero means no limit.
    if (r_.passes > 0 && passesDone_ >= r_.passes) {
        finished_ = true;
        return;
    }
    // Running out of passes here ends the command normally with status 0, unlike a failed first
    // plan in run(), which gives 1.
    if (!planNext(s + 1)) finished_ = true;
}

// Applies one device event to the shared state. Sent, connected and fault events return from the
// switch; only answers go on to the code below it. now is program time, so warnings and log
// entries follow a simulated clock too.
void Follower::handle(HamlibDevice& device, const DeviceEvent& e, double now) {
    const DeviceKind kind = device.kind();
    const std::string who = deviceName(kind);
    std::string& state = deviceState_[kind == DeviceKind::Rotator ? 0 : 1];
    switch (e.kind) {
        case DeviceEvent::Kind::Sent:
            // Logged under the tick the command was made for, not the moment it left, so delays in
            // sending do not shift the times in the log. Answers below carry the time they were
            // handled.
            logLine(e.request.programTime, kind, "sent", e.request.text);
            // The frequency the radio was last given, for the read-back.
            if (e.request.text.rfind("F ", 0) == 0) givenDown_ = e.request.context;
            if (e.request.text.rfind("I ", 0) == 0) givenUp_ = e.request.context;
            return;
        case DeviceEvent::Kind::Connected:
            state.clear();
            control_.forget(kind);
            // After a reconnection the radio may stand on any frequency. With these at 0 its
            // readings are not taken for a turned dial until a new frequency has been sent.
            if (kind == DeviceKind::Radio) givenDown_ = givenUp_ = 0;
            event(now, who + " at " + device.address() + " connected again");
            return;
        case DeviceEvent::Kind::Fault:
            state = "connection lost";
            event(now, who + ": " + e.text + "; connection closed, trying again every " +
                           formatFixed(HamlibDevice::ReconnectSeconds, 0) + " s");
            return;
        case DeviceEvent::Kind::Answered: break;
    }
    std::string answer;
    for (const std::string& l : e.answer.lines) answer += (answer.empty() ? "" : "\n") + l;
    logLine(now, kind, "answer", answer);
    // Anything but 0 is a hamlib error code, and the values of such an answer are not used.
    if (e.answer.report != 0) {
        event(now, who + ": RPRT " + std::to_string(e.answer.report) + " (" + hamlibErrorText(e.answer.report) +
                       ") to '" + e.request.text + "'");
        return;
    }
    const std::vector<double>& v = e.answer.values;
    // An answer with any other number of values changes nothing, so the last good position stays.
    if (e.request.text == "p" && v.size() == 2) {
        reported_ = Pointing{v[0], v[1]};
        // Outside the pass a large distance is normal, as the rotator may still be turning to the
        // rising point or to its park position.
        const bool inPass = pass_ && now >= pass_->aos && now <= pass_->los;
        const Pointing& t = control_.target();
        // The larger error of the two axes counts. Azimuths are compared modulo 360, so 359
        // against 1 is 2 degrees. Without an elevation drive only the azimuth is judged.
        const double lag = std::max(std::fabs(wrap180(v[0] - t.azimuthDeg)),
                                    r_.settings.limits.azimuthOnly ? 0.0 : std::fabs(v[1] - t.elevationDeg));
        if (!inPass || lag <= LagDeg) {
            lagSince_.reset();
            lagWarned_ = false;
        } else if (!lagSince_) {
            // The first bad reading only starts the timer. With readings every 2 s and the first
            // bad one at 100, the warning comes at 110, once; a single good reading in between
            // clears the timer.
            lagSince_ = now;
        } else if (!lagWarned_ && now - *lagSince_ >= LagSeconds) {
            lagWarned_ = true;
            event(now, "warning: the rotator lags " + formatFixed(lag, 1) + " degrees behind the target for " +
                           formatFixed(now - *lagSince_, 0) + " s");
        }
    } else if ((e.request.text == "f" || e.request.text == "i") && v.size() == 1) {
        const bool down = e.request.text == "f";
        const std::int64_t hz = std::llround(v[0]);
        (down ? reportedDown_ : reportedUp_) = hz;
        LinkTuning& link = down ? control_.downlink() : control_.uplink();
        const std::int64_t given = down ? givenDown_ : givenUp_;
        // readBack() is told what was sent as well as what is wanted now, because Doppler may have
        // moved the wanted value since the command left. The short-circuit keeps a reading from
        // being judged before anything was sent.
        if (given != 0 && link.readBack(hz, given, down ? control_.wantedDownlinkHz() : control_.wantedUplinkHz())) {
            event(now, std::string(down ? "downlink" : "uplink") + " dial turned: offset now " +
                           signedFixed(link.offsetHz(), 0) + " Hz");
            // A frequency still waiting would undo the turn: it goes anew
            // with the new offset.
            std::vector<DeviceCommand> out;
            control_.retune(e.request.programTime, out);
            // The commands go to the device that answered, without the kind test run() makes, so
            // retune() has to yield commands for the radio only.
            for (const DeviceCommand& c : out) device.enqueue(c.request, steadySeconds());
        }
    }
}

// Builds the whole block as lines and writes it in one go over the previous one. Unforced calls
// are limited by real time, so a fast simulated clock does not flood the terminal.
void Follower::drawStatus(double now, bool force) {
    if (!terminal_) return;
    const double real = steadySeconds();
    if (!force && real - lastDraw_ < RedrawSeconds) return;
    lastDraw_ = real;
    std::vector<std::string> lines;
    const CivilDateTime c = civilOf(now);
    lines.push_back("ZENTRACK follow  " + name_ + "   " + dateText(c) + " " + clockText(now) + " UTC" +
                    (clock_ && clock_->speed() != 1 ? "  x" + formatFixed(clock_->speed(), 0) : ""));
    const LookSample& l = current_.look;
    if (pass_) {
        lines.push_back("Satellite  az " + formatFixed(l.azimuthDeg, 2) + "  el " + formatFixed(l.elevationDeg, 2) + "  range " +
                        formatFixed(l.rangeKm, 1) + " km  rate " + formatFixed(current_.rangeRateKms, 3) + " km/s");
        if (now < pass_->aos) lines.push_back("Pass       AOS in " + durationText(pass_->aos - now) + "   " + passText());
        else lines.push_back("Pass       LOS in " + durationText(pass_->los - now) + "   " + passText());
        lines.push_back("Plan       " + planText());
    }
    if (r_.settings.rotator) {
        const Pointing& t = control_.target();
        std::string s = "Rotator    target " + formatFixed(t.azimuthDeg, 2) + " " + formatFixed(t.elevationDeg, 2);
        // Position and lag are left out until the rotator has answered once.
        if (reported_)
            s += "  reports " + formatFixed(reported_->azimuthDeg, 2) + " " + formatFixed(reported_->elevationDeg, 2) + "  lag " +
                 formatFixed(std::max(std::fabs(wrap180(reported_->azimuthDeg - t.azimuthDeg)),
                                std::fabs(reported_->elevationDeg - t.elevationDeg)),
                       1);
        if (!deviceState_[0].empty()) s += "  [" + deviceState_[0] + "]";
        if (lagWarned_) s += "  LAGGING";
        lines.push_back(s);
    }
    if (r_.settings.radio) {
        std::string s = "Radio    ";
        auto link = [&](const char* label, double nominal, std::int64_t wanted, std::int64_t reported) {
            if (nominal <= 0) return;
            // The brackets show the distance from the nominal frequency, correction and offset
            // together: 145803200 Hz wanted for 145800000 Hz nominal prints "(+3200)".
            s += std::string("  ") + label + " " + formatFixed(static_cast<double>(wanted), 0) + " Hz (" +
                 signedFixed(static_cast<double>(wanted) - nominal, 0) + ")";
            if (reported) s += " reads " + formatFixed(static_cast<double>(reported), 0);
        };
        link("down", r_.settings.downlinkHz, control_.wantedDownlinkHz(), reportedDown_);
        link("up", r_.settings.uplinkHz, control_.wantedUplinkHz(), reportedUp_);
        if (!deviceState_[1].empty()) s += "  [" + deviceState_[1] + "]";
        lines.push_back(s);
    }
    for (const std::string& n : notes_) lines.push_back("  " + n);
    std::string text;
    // This sequence moves the cursor up to the start of the old block, and the next one clears
    // from there to the end of the screen. Clearing matters because the new block may have fewer
    // lines.
    if (drawnLines_ > 0) text += "\x1b[" + std::to_string(drawnLines_) + "F";
    text += "\x1b[J";
    for (const std::string& line : lines) text += line.substr(0, 200) + "\n";
    // Must equal the number of line breaks just written, or the next drawing starts on the wrong
    // row.
    drawnLines_ = static_cast<int>(lines.size());
    out_ << text << std::flush;
}

// Lets each device send, receive and reconnect, then handles what came of it. Device timers use
// real steady seconds whatever the program speed; the events are handled with program time. The
// list is local, so handle() may queue new commands while it is walked.
void Follower::serviceDevices(std::vector<std::unique_ptr<HamlibDevice>>& devices) {
    for (auto& d : devices) {
        std::vector<DeviceEvent> events;
        d->service(steadySeconds(), events);
        for (const DeviceEvent& e : events) handle(*d, e, clock_->now());
    }
}

// Asks the rotator for its position, plans the first pass, then repeats: due ticks, queueing,
// device service, drawing, stop test, sleep. Returns 1 only when there is no first pass; the end
// of the passes and a stop by signal both give 0.
int Follower::run(FollowClock& clock, std::vector<std::unique_ptr<HamlibDevice>>& devices, AppendLog* log,
                  StopSignals& signals) {
    clock_ = &clock;
    log_ = log;
    // Ticks fall on the whole seconds of the program's clock, the first on
    // the second under way: a real and a simulated run from the same
    // instant tick alike.
    double nextTick = std::floor(clock.now());
    // Where the rotator stands decides between branches of the first plan.
    for (auto& d : devices)
        if (d->kind() == DeviceKind::Rotator) {
            d->enqueue({"p", AnswerShape::TwoValues, nextTick, 0}, steadySeconds());
            // The wait is bounded in real time and also ends on a lost connection or a signal.
            // Without an answer the first plan is made with no reported position.
            const double until = steadySeconds() + HamlibDevice::AnswerTimeoutSeconds + 0.5;
            // The answer is handled inside serviceDevices(), which fills reported_; this must
            // happen before planNext() reads it.
            while (d->busy() && d->connected() && steadySeconds() < until && !signals.raised()) {
                serviceDevices(devices);
                waitForInput({signals.descriptor(), d->descriptor()}, 0.1);
            }
        }
    if (!planNext(nextTick)) return 1;
    int stoppedBy = 0;
    double drainStart = -1;
    for (;;) {
        const double now = clock.now();
        std::vector<DeviceCommand> out;
        // Catches up on all ticks that fell due during the sleep, each with its own second, so a
        // fast clock or a late wake-up skips none. The test of finished_ stops the loop as soon as
        // a tick ends the run.
        while (!finished_ && nextTick <= now) {
            tick(nextTick, out);
            nextTick += 1;
        }
        // A command for a device that was not configured finds no match and is dropped.
        for (const DeviceCommand& c : out)
            for (auto& d : devices)
                if (d->kind() == c.device) d->enqueue(c.request, steadySeconds());
        // Comes after queueing, so new commands can leave in this round and not only after the
        // next sleep.
        serviceDevices(devices);
        // Forced when commands were made, so the block shows a new target at once.
        drawStatus(now, !out.empty());
        if ((stoppedBy = signals.raised()) != 0) break;
        const bool busy = std::any_of(devices.begin(), devices.end(), [](const auto& d) { return d->busy(); });
        if (finished_) {
            // The last commands leave, within the drain time.
            if (drainStart < 0) drainStart = steadySeconds();
            // Ends as soon as no device has work left, or after the drain time if one does not
            // answer.
            if (!busy || steadySeconds() - drainStart > DrainSeconds) break;
        }
        // Sleep until the next tick, an answer's time limit, a reconnection
        // or input from a device or a signal.
        double wait = finished_ ? 0.2 : std::max(0.0, clock.realUntil(nextTick));
        const double real = steadySeconds();
        for (auto& d : devices)
            if (const std::optional<double> deadline = d->deadline()) wait = std::min(wait, std::max(0.0, *deadline - real));
        // With the signal descriptor in the set, a stop request ends the sleep early.
        std::vector<int> fds{signals.descriptor()};
        for (auto& d : devices) fds.push_back(d->descriptor());
        waitForInput(fds, wait);
    }
    if (stoppedBy) {
        const double now = clock.now();
        event(now, std::string("stopped by ") + (stoppedBy == SIGINT ? "SIGINT" : "SIGTERM"));
        std::vector<DeviceCommand> out;
        // The stop has to come before the park command, as it would otherwise halt the move to the
        // park position.
        if (r_.settings.rotator) out.push_back({DeviceKind::Rotator, {"S", AnswerShape::Report, now, 0}});
        control_.park(now, out);
        for (auto& d : devices) {
            // Pointing commands still waiting would set the rotator moving again after the stop,
            // so the queue is emptied before the stop and park commands go in.
            d->dropQueued();
            for (const DeviceCommand& c : out)
                if (d->kind() == c.device) d->enqueue(c.request, steadySeconds());
        }
        const double until = steadySeconds() + DrainSeconds;
        // Devices without a connection are not waited for, since their commands cannot leave.
        while (steadySeconds() < until &&
               std::any_of(devices.begin(), devices.end(), [](const auto& d) { return d->connected() && d->busy(); })) {
            serviceDevices(devices);
            std::vector<int> fds;
            for (auto& d : devices) fds.push_back(d->descriptor());
            waitForInput(fds, 0.2);
        }
    }
    for (auto& d : devices) d->close();
    // Forced, so the last events reach the terminal even if the block was drawn a moment ago.
    drawStatus(clock.now(), true);
    return 0;
}

}  // namespace

// Prepares everything in an order that touches the devices last: arguments, site, satellite, orbit
// and log can each end the command before a connection is made. Wrong arguments return 2, other
// failures 1.
int runFollow(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const std::vector<std::string> args = commandArguments(argc, argv);
    FollowRequest r;
    std::string error;
    if (!parseFollowArguments(args, r, error)) {
        err << "zentrack follow: " << error << "\n" << "Try 'zentrack follow --help'.\n";
        return 2;
    }
    if (r.help) {
        out << followUsage();
        return finishOutput(out, err, "follow") ? 0 : 1;
    }
    CommandFiles files(r.elementFile, argv[0]);
    BatchSession session("vga", files.settings);
    ProgramState& state = session.state;
    if (r.haveSite) {
        std::string message;
        // Now with the city list, so a city name can be resolved. Without --site the site already
        // in the session's state is used.
        const SiteChoice site = chooseSite(r.siteText, readCityFile(files.settings), state.site, message);
        if (!message.empty()) report(err, message);
        if (site == SiteChoice::CityNotFound) return 1;
    }
    std::vector<std::string> lines;
    const std::optional<CatalogueRecord> found = lookUpSatellite(files.elements, r.elementFile, r.satellite, lines);
    // The messages are printed whether or not a satellite was found.
    for (const std::string& line : lines) report(err, visibleText(line));
    if (!found) return 1;
    // These two refer into found, which therefore has to stay alive and unchanged until the run
    // ends.
    const ElementSet& elements = found->elements;
    const std::string& name = found->setName;
    // Optional, so that it can be filled inside the try block and still be used after it.
    std::optional<PassOrbit> orbit;
    try {
        orbit = PassOrbit::elementSet(elements, state.site, r.geodetic ? SiteModel::Geodetic : SiteModel::Spherical,
                                      r.model);
    } catch (const OrbitDecayedError&) {
        report(err, visibleText(name) + ": the orbit cannot be computed");
        return 1;
    }

    // Declared before the follower, which keeps only a pointer to it, so it is still there for as
    // long as that pointer is used.
    AppendLog log;
    if (!r.logFile.empty() && !log.open(r.logFile, error)) {
        report(err, "cannot open the log " + visibleText(r.logFile) + ": " + error);
        return 1;
    }
    std::vector<std::unique_ptr<HamlibDevice>> devices;
    auto add = [&](DeviceKind kind, const DeviceAddress& a) {
        // The address is captured by copy because the connect function is kept by the device and
        // can be called after add() has returned.
        devices.push_back(std::make_unique<HamlibDevice>(kind, a.text(), [a] {
            return connectTcpLines(a.host, a.port, ConnectTimeoutSeconds, HamlibDevice::MaxLineBytes);
        }));
    };
    if (r.rotator) add(DeviceKind::Rotator, *r.rotator);
    if (r.radio) add(DeviceKind::Radio, *r.radio);
    // Every configured device must be reachable at the start. A later loss is not fatal: it
    // arrives as a fault event in Follower::handle().
    for (auto& d : devices) {
        if (!d->open(error)) {
            report(err, std::string("cannot reach the ") + deviceName(d->kind()) + " at " + visibleText(d->address()) +
                            ": " + error);
            return 1;
        }
    }

    const double offset = state.clockSettings.totalOffsetSeconds;
    // Read only after the devices are connected, so seconds spent connecting do not leave the
    // clock behind.
    double startUnix = static_cast<double>(hostUtcNow()) / 1e6;
    if (r.haveStart)
        startUnix = static_cast<double>(r.start) / 1e6 - (r.startIsUtc ? 0.0 : offset);
    const JulianDay startUtc = julianDayOf(startUnix);
    // Start and end of the span are the same instant, so the age of the elements is judged for the
    // start of the run only.
    const std::string age = elementAgeWarning(name, static_cast<long>(elements.satelliteNumber),
                                              elements.epochJulianDay, startUtc, startUtc);
    if (!age.empty()) report(err, visibleText(age));
    FollowClock clock(startUnix, r.speed);
    StopSignals signals;
    // Holds references to r and the orbit, both locals of this function that outlive it.
    Follower follower(r, *orbit, name, out, STDOUT_FILENO);
    return follower.run(clock, devices, r.logFile.empty() ? nullptr : &log, signals);
}

}  // namespace zentrack
