/*
 * Predicts the passes of one satellite or a whole element file over a site and prints them as a
 * table, csv or json, with optional sky charts. The arguments become a PassesRequest, from which
 * runPasses settles the site, the list of jobs and the window in UTC. searchAll shares the jobs
 * among threads, each search filling its own JobResult; the results are then merged into one list
 * sorted by rise time. Output and ChartWriter both read that list, so its job indices must keep
 * matching the job vector. Tables and data go to the output stream, messages to the error stream.
 */
#include "report/PassesCommand.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <ostream>
#include <system_error>
#include <set>
#include <thread>
#include <utility>

#include "files/CityFile.h"
#include "files/SettingsFile.h"
#include "orbit/FirstException.h"
#include "orbit/sgp4/OrbitErrors.h"
#include "orbit/OmmReader.h"
#include "orbit/PassSearch.h"
#include "orbit/SunPosition.h"
#include "platform/ProcessorCount.h"
#include "platform/HostFileSystem.h"
#include "platform/ProgramEnd.h"
#include "platform/PosixIo.h"
#include "platform/ProgressLine.h"
#include "platform/Trimmed.h"
#include "platform/VisibleText.h"
#include "report/BatchCommand.h"
#include "report/BatchOutput.h"
#include "report/PassOrbit.h"
#include "report/charts/SkyChart.h"
#include "timekeeping/Calendar.h"
#include "timekeeping/NumberFormat.h"
#include "timekeeping/ProgramClock.h"

namespace zentrack {

namespace {

// Julian days begin at noon, hence the half day at a midnight epoch.
constexpr double UnixEpochJulianDay = 2440587.5;
constexpr double Degree = angle::ExactRadiansPerDegree;
// The Sun at least this far below the horizon leaves the sky dark enough
// to see a sunlit satellite (civil twilight's end).
constexpr double DarkSkySunElevationDeg = -6.0;

// The twenty names stand in the order in which Output::csv writes its fields; json() and
// passesUsage() spell the same names out by hand, so a new column means a change in all four
// places.
const char* const CsvHeader =
    "satellite,aos_utc,aos_azimuth_deg,tca_utc,tca_elevation_deg,tca_azimuth_deg,los_utc,los_azimuth_deg,"
    "duration_s,orbit_number,sunlit_at_tca,sun_elevation_deg,sunlit_from_utc,sunlit_to_utc,under_way,"
    "catalogue_number,name,epoch_utc,element_age_days,sunlit_intervals";

void report(std::ostream& err, const std::string& text, const std::string& command = "passes") {
    reportError(err, command, text);
}

// --start: the batch commands' one time parser (report/BatchCommand.h).
bool parseStart(const std::string& text, PassesRequest& r) {
    // The assignment is intended: haveStart records whether the parse succeeded, and the same
    // value tells the caller whether to reject the argument.
    return r.haveStart = parseStartTime(text, r.start, r.startIsUtc);
}

// ------------------------------------------------------------ text helpers

JulianDay julianDayOfCivil(CivilMicros t) { return UnixEpochJulianDay + static_cast<double>(t) / 86400e6; }

// Rounds to the wanted unit before splitting into fields, so a carry runs through all of them:
// 23:59:59.96 rounded to 0.1 s becomes 00:00:00.0 of the next day, not 23:59:60.0. The second
// rounding, to whole microseconds, removes the residue of multiplying by a unit such as 0.1, which
// a double cannot hold exactly.
CivilDateTime civilOf(JulianDay jd, double roundToSeconds) {
    const double seconds = (jd - UnixEpochJulianDay) * 86400.0;
    const double rounded = std::round(seconds / roundToSeconds) * roundToSeconds;
    return fromCivilMicros(static_cast<CivilMicros>(std::llround(rounded * 1e6)));
}

std::string dateText(const CivilDateTime& c) {
    return zeroPadded(c.year, 4) + "-" + zeroPadded(c.month, 2) + "-" + zeroPadded(c.day, 2);
}
std::string clockText(const CivilDateTime& c) {
    return zeroPadded(c.hour, 2) + ":" + zeroPadded(c.minute, 2) + ":" + zeroPadded(c.second, 2);
}

// ISO 8601 UTC with tenths of a second: 2026-12-21T03:04:05.6Z.
std::string isoTenths(JulianDay utc) {
    // After this rounding the microseconds are a whole number of tenths, so the integer division
    // below cuts nothing off: 600000 gives 6.
    const CivilDateTime c = civilOf(utc, 0.1);
    return dateText(c) + "T" + clockText(c) + "." + std::to_string(c.micros / 100000) + "Z";
}
// ISO 8601 UTC with milliseconds: 2026-12-21T03:04:05.678Z.
std::string isoMillis(JulianDay utc) {
    const CivilDateTime c = civilOf(utc, 0.001);
    return dateText(c) + "T" + clockText(c) + "." + zeroPadded(c.micros / 1000, 3) + "Z";
}
std::string isoSeconds(JulianDay utc) {
    const CivilDateTime c = civilOf(utc, 1.0);
    return dateText(c) + "T" + clockText(c) + "Z";
}

// An azimuth with three decimals, 0 <= az < 360 also after rounding.
std::string azimuthText(double az) {
    // The test is made on the finished text because rounding happens there: 359.9996 is below 360
    // as a number but prints as 360.000, which becomes 0.000.
    const std::string t = formatFixed(az, 3);
    return t == "360.000" ? "0.000" : t;
}

// The orbit number cut to hundredths as the status panel cuts it: a value
// a few ulps below its hundredth keeps that hundredth.
double orbitNumberCut(double n) { return wholeHundredths(n) / 100.0; }

// Rounding can reach the full circle, so 359.7 becomes 360 and then 0. An exact half goes to the
// even neighbour: 10.5 gives 10 and 11.5 gives 12.
double wholeAzimuth(double az) {
    const double r = roundHalfEven(az);
    return r >= 360.0 ? r - 360.0 : r;
}

std::string compassPoint(double az) {
    static const char* const points[] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                         "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
    // Each of the 16 points covers 22.5 degrees centred on its direction, so half a sector is
    // added first. For 350 degrees, 361.25 / 22.5 is 16.06, the floor is 16 and the remainder 0
    // gives N; for 45 degrees, 56.25 / 22.5 is 2.5 and gives NE.
    int k = static_cast<int>(std::floor((az + 11.25) / 22.5)) % 16;
    // The remainder keeps the sign of a negative operand: -20 degrees gives -1 here, which turns
    // into 15, NNW.
    if (k < 0) k += 16;
    return points[k];
}

std::string azimuthColumn(double az) {
    // The point is filled up to three characters, so that the column keeps its width whether it
    // holds N or NNW.
    std::string cp = compassPoint(az);
    cp.resize(3, ' ');
    return formatPicture("###", wholeAzimuth(az)) + " " + cp;
}

std::string durationText(double seconds) {
    // The seconds are rounded before the form is chosen, so 3599.6 s is 3600 and prints as 1:00:00
    // rather than 60:00. Below an hour the form is minutes and seconds, 605 s being 10:05. Shorter
    // texts are filled on the left to the eight columns of the table's Duration heading.
    const long s = std::lround(seconds);
    std::string t = s >= 3600 ? std::to_string(s / 3600) + ":" + zeroPadded(static_cast<int>(s / 60 % 60), 2)
                              : std::to_string(s / 60);
    t += ":" + zeroPadded(static_cast<int>(s % 60), 2);
    return std::string(t.size() < 8 ? 8 - t.size() : 0, ' ') + t;
}

std::string weekday(const CivilDateTime& c) {
    static const char* const names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // With the time of day set to zero the division by a day is exact. Otherwise a moment before
    // 1970 would be cut towards zero and land on the following day.
    CivilDateTime midnight = c;
    midnight.hour = midnight.minute = midnight.second = midnight.micros = 0;
    long days = static_cast<long>(toCivilMicros(midnight) / MicrosPerDay);
    // Day 0, 1 January 1970, was a Thursday, index 4. The second remainder handles earlier dates:
    // ten days before, (-10 + 4) % 7 is -6, plus 7 is 1, a Monday.
    return names[((days + 4) % 7 + 7) % 7];
}

std::string csvText(const std::string& text) {
    // The replacement comes first, so that the search for commas and quotes sees the text that is
    // really written.
    const std::string s = visibleText(text);
    if (s.find_first_of(",\"") == std::string::npos) return s;
    std::string q = "\"";
    // Quotes inside a quoted field are doubled, so A"B is written as "A""B".
    for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// A JSON string; control characters (C0, DEL and U+0080 to U+009F) are
// escaped, so that the text reaches no terminal raw.
std::string jsonText(const std::string& s) {
    std::string q = "\"";
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        const auto next = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
        unsigned code = 0x100;
        if (c < 0x20 || c == 0x7F) code = c;
        else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) code = next, ++i;
        if (c == '"' || c == '\\') q += '\\', q += static_cast<char>(c);
        else if (code < 0x100) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", code);
            q += buf;
        } else q += static_cast<char>(c);
    }
    return q + "\"";
}

// Fills up but does not cut: a text wider than the column pushes the rest of the line to the
// right.
std::string padRight(std::string s, std::size_t width) {
    if (s.size() < width) s.resize(width, ' ');
    return s;
}
std::string padLeft(const std::string& s, std::size_t width) {
    return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

// ------------------------------------------------------------ the run

using Job = CommandSatellite;

// The short set name goes to the satellite column and the whole name to the name column and the
// table. elementSet keeps its default here; setUpSavedMission clears it for the simple model, and
// searchOne and the writers branch on it.
Job jobOf(const CatalogueRecord& record) {
    Job job;
    job.name = record.setName;
    job.fullName = record.name;
    job.catalogueNumber = record.catalogueNumber;
    job.elements = record.elements;
    return job;
}

struct FoundPass {
    // Index into the job vector. searchOne leaves it at 0 and runPasses fills it when it merges
    // the results, so it means nothing before that.
    std::size_t job = 0;
    Pass pass;
    PassLighting light;
    bool visible = false;
};

struct JobResult {
    std::vector<FoundPass> passes;
    SteadyView steady = SteadyView::None;
    // The instant from which the orbit has no position. Passes found before it are still listed,
    // so this may be set together with a filled list.
    std::optional<JulianDay> failedFrom;
    // Counted by runPasses: the exit status is 1 when this holds for every job.
    bool nothingComputable = false;
    std::optional<JulianDay> launchAfterWindow;  // the simple model's launch, when the window ends before it
};

double sunElevationAt(JulianDay utc, const Vector3& up) {
    const Vector3 s = sunDirectionEarthFixed(utc);
    // Rounding can carry the dot product of two unit vectors slightly past 1, for which asin would
    // give NaN; hence the clamp.
    return std::asin(std::clamp(dot(s, up), -1.0, 1.0)) / Degree;
}

// Sunlit while the Sun at the site is far enough below the horizon: the
// Sun's elevation is looked at every 5 minutes of each sunlit stretch.
bool visibleDuring(const Pass& p, const PassLighting& l, const Vector3& up) {
    for (const PassLighting::Interval& stretch : l.sunlit) {
        const double from = stretch.from, to = stretch.to;
        // Both ends of the stretch are looked at: 700 s gives 3 parts, hence looks at 0, 233, 467
        // and 700 s. At least one part is used, so a stretch of no length does not divide by zero.
        const int n = std::max(1, static_cast<int>(std::ceil((to - from) / 300.0)));
        for (int k = 0; k <= n; ++k) {
            const double t = from + (to - from) * k / n;
            // The stretches are in seconds of the orbit's own time; the UTC instant is reached
            // through the AOS, which carries both scales.
            if (sunElevationAt(p.aos.utc + (t - p.aos.t) / 86400.0, up) <= DarkSkySunElevationDeg) return true;
        }
    }
    return false;
}

struct RunSettings {
    // The window is the same for every job and kept as a Julian day; each search converts it to
    // seconds from its own orbit's origin.
    JulianDay startUtc = 0;
    double days = 3;
    double minElevationDeg = 0;
    SiteModel siteModel = SiteModel::Spherical;
    Site site;
    Int16 displayKind = Vga640x480;
    Sgp4Model model = Sgp4Model::Revised;
    bool visibleOnly = false;  // passes not visible to the eye are not kept
};


// The orbit of a job, from the propagator the request chose.
PassOrbit orbitOf(const Job& job, const Mission* simple, const RunSettings& run) {
    // The mission pointer must not be null for a job without an element set. That holds because
    // such a job comes from the saved mission alone and is then the one job in the list, which is
    // what the callers test through jobs[0].
    if (!job.elementSet) return PassOrbit::simpleModel(*simple, run.site, run.displayKind, run.siteModel);
    return PassOrbit::elementSet(job.elements, run.site, run.siteModel, run.model);
}

// Finds the passes of one job and their lighting. It writes nothing shared, so several threads may
// run it at once with different jobs; errors other than a decayed orbit at set-up go up to the
// worker, which collects them.
JobResult searchOne(const Job& job, const Mission* simple, const RunSettings& run) {
    JobResult result;
    std::optional<PassOrbit> orbit;
    try {
        orbit = orbitOf(job, simple, run);
    } catch (const OrbitDecayedError& e) {
        // The orbit fails already while it is being set up, so there is no window to search. The
        // error counts seconds from the epoch, which the next line turns into a Julian day.
        result.nothingComputable = true;
        result.failedFrom = job.elements.epochJulianDay + e.secondsSinceEpoch() / 86400.0;
        return result;
    }
    // One integrator for the whole search: a deep-space set's resonance is
    // integrated once over the window, however the search moves in it.
    DeepSpaceIntegrator integrator;
    const LookFunction look = [&](double t) { return orbit->look(integrator, t); };
    PassSearchRequest request;
    // Seconds from the orbit's origin, the epoch of the elements or the launch. They are negative
    // when the window starts before it: three hours before gives -10800.
    request.startSeconds = orbit->elapsedAt(run.startUtc);
    request.endSeconds = request.startSeconds + run.days * 86400.0;
    if (!job.elementSet) {
        // Before its launch the simple model's spacecraft is nowhere in orbit.
        if (request.endSeconds <= 0) {
            // Turns elapsed time 0 back into UTC: if the window starts two days before the launch,
            // startSeconds is -172800 and the result is startUtc + 2.
            result.launchAfterWindow = run.startUtc - request.startSeconds / 86400.0;
            return result;
        }
        // A window that opens before the launch is searched from the launch on.
        request.startSeconds = std::max(request.startSeconds, 0.0);
        request.earliestSeconds = 0;
    }
    request.minElevationDeg = run.minElevationDeg;
    request.orbit = orbit->extent();
    request.siteEcefKm = orbit->site().positionKm;
    // The revised model's look angles are smooth enough for the
    // culmination to 0.01 s and the shadow is sampled every minute at
    // least; the classic model keeps the search it has always had.
    const bool refined = job.elementSet && run.model == Sgp4Model::Revised;
    request.culminationToHundredths = refined;
    const PassSearchResult found = findPasses(request, look);
    result.steady = found.steady;
    result.nothingComputable = found.nothingComputable;
    if (found.failedFrom) result.failedFrom = run.startUtc + (*found.failedFrom - request.startSeconds) / 86400.0;
    for (const Pass& p : found.passes) {
        FoundPass f;
        f.pass = p;
        f.light = passLighting(p, look, orbit->site().up, refined ? 60.0 : 600.0);
        f.visible = visibleDuring(p, f.light, orbit->site().up);
        // Dropped here rather than when printing, so that hidden passes take no memory and do not
        // count towards the limit on kept passes in searchAll.
        if (run.visibleOnly && !f.visible) continue;
        result.passes.push_back(f);
    }
    // The lists of all jobs wait in memory until the last search ends, so spare capacity is given
    // back now.
    result.passes.shrink_to_fit();
    return result;
}

// The results of every job; empty when they would hold more than
// maxKept passes (the search stops there).
std::vector<JobResult> searchAll(const std::vector<Job>& jobs, const Mission* simple, const RunSettings& run,
                                 unsigned threads, int progressFd, std::size_t maxKept) {
    // One slot per job, made before any thread starts. Each index is handed out once, so workers
    // write to different slots without a lock, and the results stay in job order however the
    // threads run.
    std::vector<JobResult> results(jobs.size());
    // next is the index of the next job to hand out, done the number finished for the progress
    // line, and kept the passes held so far by all workers together.
    std::atomic<std::size_t> next{0}, done{0}, kept{0};
    // A worker's exception (no memory left, say) stops every worker from
    // taking another job and is thrown again here once all have ended.
    FirstException failure;
    auto work = [&] {
        failure.run([&] {
            // The atomic increment gives each index to one worker. Values past the end, reached
            // when several workers ask after the last job, just end their loops.
            for (std::size_t i = next++; i < jobs.size() && !failure.failed(); i = next++) {
                results[i] = searchOne(jobs[i], simple, run);
                // Moving next to the end stops further jobs from being handed out. Searches
                // already running still finish and add to kept, so the final count can exceed the
                // limit by more than one job's passes.
                if ((kept += results[i].passes.size()) > maxKept) next = jobs.size();
                ++done;
            }
        });
    };
    // 0 asks for one thread per usable processor. There are no more threads than jobs, so a single
    // satellite is searched on the calling thread alone.
    if (threads == 0) threads = usableProcessors();
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, jobs.size()));
    std::vector<std::thread> pool;
    try {
        // Starts at 1 because the calling thread is a worker itself: with 8 threads, 7 are
        // created.
        for (unsigned k = 1; k < threads; ++k) pool.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer workers: the ones started and this thread do the work.
    }
    if (progressFd >= 0 && jobs.size() > 1) {
        // This thread shows the progress while it works through its share.
        ProgressLine progress(progressFd, "zentrack passes:");
        // The caller's share runs under the same guard as the workers'. An exception that left
        // this block directly would destroy threads not yet joined, which ends the program.
        failure.run([&] {
            for (std::size_t i = next++; i < jobs.size() && !failure.failed(); i = next++) {
                results[i] = searchOne(jobs[i], simple, run);
                if ((kept += results[i].passes.size()) > maxKept) next = jobs.size();
                ++done;
                progress.update(static_cast<long>(done), static_cast<long>(jobs.size()));
            }
        });
        // The line is finished after the join, when no worker is still searching.
        for (auto& t : pool) t.join();
        progress.finish();
    } else {
        work();
        for (auto& t : pool) t.join();
    }
    // Must come after the joins: by now no thread touches results, next or the other locals that
    // the workers hold by reference.
    failure.rethrow();
    // An empty vector is the sign for too many passes. It cannot be mistaken for a normal result,
    // since the callers give at least one job and the vector has one slot per job.
    if (kept > maxKept) results.clear();
    return results;
}

// ------------------------------------------------------------ output

struct Output {
    // The references must outlive this object. runPasses creates it with an empty zone and offset
    // 0 because notice() needs neither, and fills both in before the table or the charts are made.
    const PassesRequest& request;
    const ProgramState& state;
    const RunSettings& run;
    std::string zone;          // label of the times in the text form
    double offsetSeconds = 0;  // added to UTC for them

    // The shifted value is for display: it goes into civilOf to get local fields and must not
    // reach functions that expect UTC, such as those for the Sun.
    JulianDay shown(JulianDay utc) const { return utc + offsetSeconds / 86400.0; }
    std::string endUtc() const { return isoSeconds(run.startUtc + run.days); }
    std::string degreesText() const { return formatFixed(run.minElevationDeg, 1); }

    std::string notice(const std::string& name, const JobResult& r) const {
        // The two steady cases have no rise or set to list, so a sentence stands in for the
        // missing rows. Its times are UTC whatever zone the table uses. An empty text means there
        // is nothing to say.
        if (r.steady == SteadyView::NeverRises)
            return name + " stays below " + degreesText() + " degrees from " + isoSeconds(run.startUtc) + " to " +
                   endUtc() + " (never rises)";
        if (r.steady == SteadyView::NeverSets)
            return name + " stays above " + degreesText() + " degrees from " + isoSeconds(run.startUtc) + " to " +
                   endUtc() + " (never sets)";
        return "";
    }

    std::string underWay(const Pass& p) const {
        // Both ends are tested first; otherwise a pass longer than the window would be reported as
        // start alone.
        if (p.startsBeforeWindow && p.endsAfterWindow) return "both";
        if (p.startsBeforeWindow) return "start";
        if (p.endsAfterWindow) return "end";
        return "";
    }

    // Which set a pass belongs to: its catalogue number, whole name, epoch
    // and the age of its elements at TCA in days (empty for the simple model).
    struct Identity {
        std::string number, name, epoch, age;
    };
    static Identity identity(const Job& job, const Pass& p) {
        Identity id;
        id.name = job.fullName;
        // The simple model has neither number nor epoch, so those fields stay empty: blank in csv,
        // null in json.
        if (!job.elementSet) return id;
        if (job.catalogueNumber) id.number = std::to_string(*job.catalogueNumber);
        id.epoch = isoMillis(job.elements.epochJulianDay);
        // Measured at the culmination of this pass, so it differs from pass to pass, and it is
        // negative when the epoch lies after the pass.
        id.age = formatFixed(p.tca.utc - job.elements.epochJulianDay, 3);
        return id;
    }

    // Every sunlit stretch as "from/to;from/to" (csv), or as the objects
    // of a json array.
    std::string sunlitIntervalsCsv(const Pass& p, const PassLighting& l) const {
        std::string text;
        // The separator goes before every stretch but the first, recognised by the text still
        // being empty.
        for (const PassLighting::Interval& i : l.sunlit)
            text += (text.empty() ? "" : ";") + sunlitTime(p, i.from) + "/" + sunlitTime(p, i.to);
        return text;
    }
    std::string sunlitIntervalsJson(const Pass& p, const PassLighting& l) const {
        std::string text = "[";
        // The text starts with the bracket, so a length above 1 means that a stretch is already
        // there and a comma is due.
        for (const PassLighting::Interval& i : l.sunlit)
            text += std::string(text.size() > 1 ? ", " : "") + "{\"from\": " + jsonText(sunlitTime(p, i.from)) +
                    ", \"to\": " + jsonText(sunlitTime(p, i.to)) + "}";
        return text + "]";
    }

    std::string sunlitTime(const Pass& p, const std::optional<double>& t) const {
        // The seconds are taken relative to the AOS and added to its UTC: with the AOS at t =
        // 1000, a t of 1090 is 90 s after the rise. A missing time gives an empty text, which
        // json() turns into null.
        return t ? isoTenths(p.aos.utc + (*t - p.aos.t) / 86400.0) : "";
    }

    void csv(std::ostream& out, const std::vector<Job>& jobs, const std::vector<FoundPass>& all) const {
        out << CsvHeader << '\n';
        // Rows follow the order of the list, already sorted by AOS. Times are UTC here even when
        // the table would show local time, as the column names promise.
        for (const FoundPass& f : all) {
            const Pass& p = f.pass;
            out << csvText(jobs[f.job].name) << ',' << isoTenths(p.aos.utc) << ',' << azimuthText(p.aos.azimuthDeg) << ','
                << isoTenths(p.tca.utc) << ',' << formatFixed(p.tca.elevationDeg, 3) << ',' << azimuthText(p.tca.azimuthDeg)
                << ',' << isoTenths(p.los.utc) << ',' << azimuthText(p.los.azimuthDeg) << ','
                << formatFixed(p.los.t - p.aos.t, 1) << ',' << formatFixed(orbitNumberCut(p.aos.orbitNumber), 2) << ','
                << (f.light.sunlitAtTca ? 1 : 0) << ',' << formatFixed(f.light.sunElevationDeg, 3) << ','
                << sunlitTime(p, f.light.sunlitFrom) << ',' << sunlitTime(p, f.light.sunlitTo) << ',' << underWay(p);
            const Identity id = identity(jobs[f.job], p);
            out << ',' << id.number << ',' << csvText(id.name) << ',' << id.epoch << ',' << id.age << ','
                << sunlitIntervalsCsv(p, f.light) << '\n';
        }
    }

    void json(std::ostream& out, const std::vector<Job>& jobs, const std::vector<FoundPass>& all) const {
        // For texts that may be missing: an empty one becomes null instead of an empty string, so
        // a reader can tell it from a value.
        auto optionalText = [](const std::string& s) { return s.empty() ? std::string("null") : jsonText(s); };
        out << "[";
        for (std::size_t i = 0; i < all.size(); ++i) {
            const FoundPass& f = all[i];
            const Pass& p = f.pass;
            out << (i ? ",\n " : "\n ") << "{\"satellite\": " << jsonText(jobs[f.job].name)
                << ", \"aos_utc\": " << jsonText(isoTenths(p.aos.utc)) << ", \"aos_azimuth_deg\": "
                << azimuthText(p.aos.azimuthDeg) << ", \"tca_utc\": " << jsonText(isoTenths(p.tca.utc))
                << ", \"tca_elevation_deg\": " << formatFixed(p.tca.elevationDeg, 3)
                << ", \"tca_azimuth_deg\": " << azimuthText(p.tca.azimuthDeg) << ", \"los_utc\": "
                << jsonText(isoTenths(p.los.utc)) << ", \"los_azimuth_deg\": " << azimuthText(p.los.azimuthDeg)
                << ", \"duration_s\": " << formatFixed(p.los.t - p.aos.t, 1)
                << ", \"orbit_number\": " << formatFixed(orbitNumberCut(p.aos.orbitNumber), 2)
                << ", \"sunlit_at_tca\": " << (f.light.sunlitAtTca ? 1 : 0)
                << ", \"sun_elevation_deg\": " << formatFixed(f.light.sunElevationDeg, 3)
                << ", \"sunlit_from_utc\": " << optionalText(sunlitTime(p, f.light.sunlitFrom))
                << ", \"sunlit_to_utc\": " << optionalText(sunlitTime(p, f.light.sunlitTo))
                << ", \"under_way\": " << optionalText(underWay(p));
            const Identity id = identity(jobs[f.job], p);
            // The number and the age are written without quotes, as json numbers, so their missing
            // value needs its own null instead of optionalText.
            out << ", \"catalogue_number\": " << (id.number.empty() ? std::string("null") : id.number)
                << ", \"name\": " << jsonText(id.name) << ", \"epoch_utc\": " << optionalText(id.epoch)
                << ", \"element_age_days\": " << (id.age.empty() ? std::string("null") : id.age)
                << ", \"sunlit_intervals\": " << sunlitIntervalsJson(p, f.light) << "}";
        }
        // With no passes the opening bracket is closed on the same line, giving [] as a valid
        // empty array.
        out << (all.empty() ? "]\n" : "\n]\n");
    }

    std::string clockOf(JulianDay utc) const { return clockText(civilOf(shown(utc), 1.0)); }

    void text(std::ostream& out, const std::vector<Job>& jobs, const std::vector<FoundPass>& all,
              const std::vector<std::string>& notes) const {
        const Site& site = run.site;
        // Without --all there is one job, whose name heads the table; with --all the file is named
        // here and each pass gets its satellite on a line of its own.
        const std::string who = request.all ? "the sets of " + plainFileName(request.elementFile) : jobs[0].fullName;
        auto fit = [](std::string line) { return line.size() > 80 ? line.substr(0, 80) : line; };
        // A site of --site has no name; the next line gives its place.
        out << fit(visibleText("Passes of " + who +
                               (site.siteName == "--site" ? std::string() : " over " + site.siteName)))
            << "\n";
        // The sign is turned into a letter, so the absolute value is printed: a latitude of -33.5
        // appears as a south latitude, and 0 counts as north and east.
        out << trimmed(formatPicture("##.####", std::fabs(site.siteLatitudeDeg)))
            << (site.siteLatitudeDeg >= 0 ? " N  " : " S  ")
            << trimmed(formatPicture("###.####", std::fabs(site.siteLongitudeDeg)))
            << (site.siteLongitudeDeg >= 0 ? " E  " : " W  ") << formatFixed(site.siteElevationM, 0) << " m, "
            << (run.siteModel == SiteModel::Geodetic ? "geodetic (WGS-72)" : "spherical Earth") << "\n";
        const CivilDateTime from = civilOf(shown(run.startUtc), 1.0);
        out << "From " << dateText(from) << " " << clockText(from) << " " << zone << " for "
            << formatGeneralBare(run.days) << (run.days == 1 ? " day" : " days") << ", elevation " << degreesText()
            << " degrees and above\n\n";
        // The widths repeat those of the rows below. The leading blank is the place of the < mark,
        // and the second blank after LOS that of the > mark.
        out << " " << padRight("AOS", 8) << " " << padRight("Azimuth", 7) << " " << padRight("TCA", 8) << " "
            << padLeft("Elev", 5) << " " << padRight("Azimuth", 7) << " " << padRight("LOS", 8) << "  "
            << padRight("Azimuth", 7) << " " << padLeft("Duration", 8) << " " << padLeft("Orbit", 8) << "\n";
        std::string day;
        bool early = false, late = false;
        for (const FoundPass& f : all) {
            const Pass& p = f.pass;
            // Rounded to the second like the clock texts, so heading and row agree: a rise at
            // 23:59:59.7 prints as 00:00:00 and stands under the next day.
            const CivilDateTime aos = civilOf(shown(p.aos.utc), 1.0);
            // A heading is written when the shown date changes. The list must therefore be in
            // order of AOS, or days would repeat.
            if (dateText(aos) != day) {
                day = dateText(aos);
                out << day << " " << weekday(aos) << "\n";
            }
            if (request.all) out << "  " << visibleText(jobs[f.job].fullName) << "\n";
            std::string line;
            line += p.startsBeforeWindow ? "<" : " ";
            line += clockOf(p.aos.utc) + " " + azimuthColumn(p.aos.azimuthDeg) + " " + clockOf(p.tca.utc) + " " +
                    formatPicture("###.#", p.tca.elevationDeg) + " " + azimuthColumn(p.tca.azimuthDeg) + " " +
                    clockOf(p.los.utc) + (p.endsAfterWindow ? ">" : " ") + " " + azimuthColumn(p.los.azimuthDeg) +
                    " " + durationText(p.los.t - p.aos.t) + " " +
                    formatPicture("#####.##", orbitNumberCut(p.aos.orbitNumber)) + " " + (f.visible ? "*" : " ");
            while (!line.empty() && line.back() == ' ') line.pop_back();
            out << line << "\n";
            // Remember whether any row used a mark, so that its explanation is printed below the
            // table just when it is needed.
            early = early || p.startsBeforeWindow;
            late = late || p.endsAfterWindow;
            if (request.visible) {
                // The first sunlit stretch on the pass's line of old, every
                // further one on continuation lines within 80 columns.
                const std::vector<PassLighting::Interval>& lit = f.light.sunlit;
                auto stretch = [&](const PassLighting::Interval& i) {
                    return clockOf(p.aos.utc + (i.from - p.aos.t) / 86400.0) + " to " +
                           clockOf(p.aos.utc + (i.to - p.aos.t) / 86400.0);
                };
                const std::string indent = "          ";
                std::string l = indent;
                // With several stretches the first stands here and the rest follow below. With
                // one, sunlitFrom and sunlitTo give the times, and without them the pass lies in
                // shadow.
                if (lit.size() > 1) l += "sunlit " + stretch(lit[0]);
                else if (f.light.sunlitFrom && f.light.sunlitTo)
                    l += "sunlit " + clockOf(p.aos.utc + (*f.light.sunlitFrom - p.aos.t) / 86400.0) + " to " +
                         clockOf(p.aos.utc + (*f.light.sunlitTo - p.aos.t) / 86400.0);
                else
                    l += "in shadow";
                // States the light at the culmination separately, since a pass can be partly
                // sunlit and still be in shadow at its highest point.
                l += std::string(", ") + (f.light.sunlitAtTca ? "sunlit" : "in shadow") + " at TCA, Sun " +
                     formatFixed(f.light.sunElevationDeg, 1) + " degrees";
                out << l << "\n";
                // The lead-in has ten characters after the indent. A line no longer than that
                // holds no stretch yet, which is how the loop decides between a blank and a comma.
                std::string more = indent + "and sunlit";
                for (std::size_t k = 1; k < lit.size(); ++k) {
                    const std::string next = (more.size() > indent.size() + 10 ? ", " : " ") + stretch(lit[k]);
                    // A stretch such as 21:04:10 to 21:06:30 has 20 characters. The first brings
                    // the line to 20 + 1 + 20 = 41, the second to 41 + 22 = 63, and a third would
                    // make 85, so it starts a new line.
                    if (more.size() + next.size() > 80) {
                        out << more << ",\n";
                        more = indent + "          ";
                        // The comma was already written at the end of the line before, so just the
                        // blank and the times are taken. The ten blanks above put them under the
                        // first stretch.
                        more += next.substr(next[0] == ',' ? 1 : 0);
                    } else {
                        more += next;
                    }
                }
                if (lit.size() > 1) out << more << "\n";
            }
        }
        // A note already says why the table is empty, for instance that the satellite never rises,
        // so this line is for the case without one.
        if (all.empty() && notes.empty()) out << "No passes.\n";
        if (early || late || !all.empty()) {
            out << "\n";
            if (early || late) out << "< rose before the start, > sets after the end of the window\n";
            if (!all.empty()) out << "* visible: sunlit while the Sun is 6 degrees or more below the horizon\n";
        }
        for (const std::string& n : notes) out << visibleText(n) << "\n";
    }
};

// ------------------------------------------------------------ sky charts

// Writes the sky charts of the listed passes, one file each.
struct ChartWriter {
    // All members are references or a pointer to data owned by runPasses, and the object lives
    // just for the one call of write().
    const Output& output;
    const std::vector<Job>& jobs;
    const Mission* simple;
    std::ostream& err;

    static std::string fileStem(const Job& job, const Pass& p) {
        std::string who;
        if (job.elementSet) {
            // The catalogue number keeps names short: a set numbered 25544 rising at 03:04:06 on
            // 21 December 2026 gives 25544-20261221T030406Z.
            who = std::to_string(static_cast<long>(job.elements.satelliteNumber));
        } else {
            // A mission title is free text, so everything but letters, digits, hyphen and dot
            // becomes an underscore, and a slash cannot start a new folder: My Sat/2 becomes
            // MY_SAT_2. The cast to unsigned matters because isalnum is undefined for negative
            // values.
            for (char c : trimmed(job.name)) {
                const unsigned char u = static_cast<unsigned char>(c);
                who += c == ' ' ? '_' : (std::isalnum(u) || c == '-' || c == '.') ? static_cast<char>(std::toupper(u)) : '_';
            }
            if (who.empty()) who = "MISSION";
        }
        // UTC rather than the zone of the table, so the same pass has the same name with and
        // without --utc.
        const CivilDateTime c = civilOf(p.aos.utc, 1.0);
        return who + "-" + zeroPadded(c.year, 4) + zeroPadded(c.month, 2) + zeroPadded(c.day, 2) + "T" + zeroPadded(c.hour, 2) +
               zeroPadded(c.minute, 2) + zeroPadded(c.second, 2) + "Z";
    }

    // Gathers everything the drawing needs for one pass: the track points, sunlit stretches,
    // minute ticks, labels, title and footer. Positions are computed again from the orbit, because
    // a found pass holds just its three main points.
    SkyChartData chartOf(const FoundPass& f, const PassOrbit& orbit) const {
        const Pass& p = f.pass;
        const Job& job = jobs[f.job];
        const RunSettings& run = output.run;
        const LookFunction look = [&](double t) { return orbit.look(t); };
        const double duration = p.los.t - p.aos.t;
        // A point every 5 s, or wider for long passes so that there are at most 400 parts: 600 s
        // gives 120 parts of 5 s, and 4000 s gives 400 parts of 10 s.
        const double step = std::max(5.0, duration / 400.0);
        SkyChartData c;
        auto point = [](const LookSample& x) { return SkyPoint{x.t, x.azimuthDeg, x.elevationDeg}; };
        auto at = [&](double t) {
            // The ends come from the found pass instead of being computed again, so the track
            // begins and ends exactly at the labelled AOS and LOS and the orbit is not asked for
            // times outside the pass.
            if (t <= p.aos.t) return point(p.aos);
            if (t >= p.los.t) return point(p.los);
            LookSample x = look(t);
            return SkyPoint{t, x.azimuthDeg, x.elevationDeg};
        };
        // The sunlit stretches the table prints, so that chart and table agree.
        for (const PassLighting::Interval& i : f.light.sunlit) c.sunlit.emplace_back(i.from, i.to);
        std::vector<double> times;
        const int n = std::max(1, static_cast<int>(std::ceil(duration / step)));
        for (int k = 0; k <= n; ++k) times.push_back(p.aos.t + duration * k / n);
        // The moments where light changes become points of the track themselves, so a stretch
        // begins and ends on a point instead of between two.
        for (const auto& i : c.sunlit) times.push_back(i.first), times.push_back(i.second);
        // The window's start on the orbit's time scale, reached through the AOS: if the window
        // opens 120 s after the rise, this is p.aos.t + 120.
        const double windowFrom = p.aos.t + (run.startUtc - p.aos.utc) * 86400.0;
        const double windowTo = windowFrom + run.days * 86400.0;
        if (p.startsBeforeWindow) times.push_back(windowFrom);
        if (p.endsAfterWindow) times.push_back(windowTo);
        times.push_back(p.tca.t);
        // The extra moments were appended out of order, and some coincide with regular ones, for
        // example when the satellite is already sunlit at the rise. The track must run forward in
        // time without double points.
        std::sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end()), times.end());
        try {
            // If the orbit decays on the way, the points gathered so far stay and the track ends
            // there; the chart is still drawn.
            for (double t : times) c.track.push_back(at(t));
        } catch (const OrbitDecayedError&) {
        }
        c.windowFrom = windowFrom;
        c.windowTo = windowTo;

        // The ticks at the whole minutes of the shown time (every ten
        // minutes for a pass of more than an hour).
        const double tickSeconds = duration > 3600.0 ? 600.0 : 60.0;
        // Seconds of the shown time, so that ticks fall on whole minutes of the zone printed
        // beside them.
        const double shownAos = (output.shown(p.aos.utc) - UnixEpochJulianDay) * 86400.0;
        // Starts at the first whole minute not before the rise: with the AOS at 12:03:20 the first
        // tick is 12:04:00, at t = p.aos.t + 40.
        for (double s = std::ceil(shownAos / tickSeconds) * tickSeconds; s < shownAos + duration; s += tickSeconds) {
            const double t = p.aos.t + (s - shownAos);
            // A rise exactly on a whole minute gets no tick, as the AOS label already stands
            // there.
            if (t <= p.aos.t) continue;
            // Rounding to the second restores the whole minute, which the trip through a Julian
            // day can miss by some microseconds; without it 12:04 could read 12:03.
            const CivilDateTime m = civilOf(UnixEpochJulianDay + s / 86400.0, 1.0);
            try {
                c.ticks.push_back({at(t), zeroPadded(m.hour, 2) + ":" + zeroPadded(m.minute, 2)});
            } catch (const OrbitDecayedError&) {
            }
        }

        auto azimuthLabel = [](double az) { return trimmed(azimuthColumn(az)); };
        c.aos = {point(p.aos), "AOS " + output.clockOf(p.aos.utc) + " " + output.zone + "  " + azimuthLabel(p.aos.azimuthDeg)};
        c.tca = {point(p.tca), "TCA " + output.clockOf(p.tca.utc) + "  " + trimmed(formatPicture("###.#", p.tca.elevationDeg)) +
                                   "\xC2\xB0  " + azimuthLabel(p.tca.azimuthDeg)};
        c.los = {point(p.los), "LOS " + output.clockOf(p.los.utc) + "  " + azimuthLabel(p.los.azimuthDeg)};
        // Marks the raised horizon on the chart; at 0 the horizon itself already is that ring.
        if (run.minElevationDeg != 0.0) c.ringsDeg.push_back(run.minElevationDeg);

        const Site& site = run.site;
        const CivilDateTime day = civilOf(output.shown(p.aos.utc), 1.0);
        c.title.push_back(job.elementSet ? job.name + "  " + std::to_string(static_cast<long>(job.elements.satelliteNumber))
                                         : job.name);
        c.title.push_back(dateText(day) + " " + weekday(day) + ", times " + output.zone);
        // A site typed as coordinates has no name. Its empty line is still added so that the entry
        // keeps index 2, and is taken out again further down.
        c.title.push_back(trimmed(site.siteName == "--site" ? std::string() : site.siteName));
        c.title.push_back(trimmed(formatPicture("##.####", std::fabs(site.siteLatitudeDeg))) +
                          (site.siteLatitudeDeg >= 0 ? " N  " : " S  ") +
                          trimmed(formatPicture("###.####", std::fabs(site.siteLongitudeDeg))) +
                          (site.siteLongitudeDeg >= 0 ? " E  " : " W  ") + formatFixed(site.siteElevationM, 0) + " m");
        // Depends on the order of the lines above: satellite, date, site name, coordinates.
        if (c.title[2].empty()) c.title.erase(c.title.begin() + 2);
        c.footer.push_back("Sun at TCA " + formatFixed(f.light.sunElevationDeg, 1) + "\xC2\xB0" + (f.visible ? ", visible" : ""));
        if (job.elementSet) {
            const double age = p.tca.utc - job.elements.epochJulianDay;
            const CivilDateTime e = civilOf(job.elements.epochJulianDay, 1.0);
            // Rounded first and compared as text below, so the word fits the number shown: an age
            // of 1.04 prints as 1.0 day. The sign is dropped here and expressed in words, since
            // elements may be newer than the pass.
            const std::string days = formatFixed(std::fabs(age), 1);
            c.footer.push_back("Elements of " + dateText(e) + " " + clockText(e) + " UTC, " + days +
                               (days == "1.0" ? " day" : " days") + (age < 0 ? " after TCA" : " old at TCA"));
        } else {
            c.footer.push_back("Simple orbit model of the mission");
        }
        // The creation date is the time of the culmination, not the clock of the computer, so it
        // does not change from one run to the next.
        const CivilDateTime tca = civilOf(p.tca.utc, 1.0);
        c.creationDate = dateText(tca) + "T" + clockText(tca);
        return c;
    }

    // Returns the exit status: 0, or 1 when a chart could not be written.
    int write(const std::vector<FoundPass>& all) const {
        const PassesRequest& r = output.request;
        if (all.empty()) {
            report(err, "no pass, no chart written");
            return 0;
        }
        std::string reason;
        if (!makeFolders(r.plotFolder, reason)) {
            report(err, "cannot write the charts to " + r.plotFolder + ": " + reason);
            return 1;
        }
        ChartFormat format = ChartFormat::Png;
        // The result needs no check: parsePassesArguments has refused unknown formats, and the
        // default above stands otherwise.
        parseChartFormat(r.plotFormat, format);
        HostFileSystem folder(r.plotFolder, {});
        const std::size_t count = std::min(all.size(), static_cast<std::size_t>(r.plotLimit));
        // One place per job, filled when its first pass is drawn, so a satellite with twenty
        // passes has its orbit set up once, and jobs beyond the limit not at all.
        std::vector<std::optional<PassOrbit>> orbits(jobs.size());
        std::set<std::string> names;
        std::size_t written = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const FoundPass& f = all[i];
            try {
                if (!orbits[f.job]) orbits[f.job] = orbitOf(jobs[f.job], simple, output.run);
                // Two sets of one catalogue number may rise in the same second.
                std::string stem = fileStem(jobs[f.job], f.pass), name = stem + "." + chartExtension(format);
                // A name already taken in this run gets a number: the second chart ends in Z-2,
                // the third in Z-3. insert() both tests the name and reserves it.
                for (int k = 2; !names.insert(name).second; ++k) name = stem + "-" + std::to_string(k) + "." + chartExtension(format);
                folder.write(name, drawSkyChart(chartOf(f, *orbits[f.job]), format, r.plotSize));
                ++written;
            } catch (const FileError& e) {
                report(err, "cannot write the charts to " + r.plotFolder + ": " + e.what());
                // A write failure would most likely hit the next chart as well, so the loop ends
                // here instead of repeating the message.
                return 1;
            } catch (const std::exception& e) {
                report(err, "cannot draw the chart of " + jobs[f.job].fullName + ": " + e.what());
                return 1;
            }
        }
        std::string text = "wrote " + std::to_string(written) + (written == 1 ? " chart" : " charts") + " to " + r.plotFolder;
        // Says how many passes have no chart: with 63 passes and a limit of 50, 13 more are not
        // drawn.
        if (all.size() > count)
            text += " (" + std::to_string(all.size() - count) + " more " + (all.size() - count == 1 ? "pass" : "passes") +
                    " not drawn, --plot-limit " + std::to_string(r.plotLimit) + ")";
        report(err, text);
        return 0;
    }
};

// Adds exactly one job when it returns true, which the callers rely on when they take jobs[0]. On
// false a message has been written. For the simple model it also changes the state, whose mission
// is then the one to propagate.
bool setUpSavedMission(ProgramState& s, FileSystem& files, std::vector<Job>& jobs, std::ostream& err,
                       const std::string& command = "passes") {
    Mission& m = s.mission;
    const SavedMission& saved = s.savedMission;
    // An empty title or a period of zero means that no mission was saved.
    if (s.lastMissionTitle.empty() || saved.period == 0.0) {
        report(err, "no saved mission; give --elements FILE", command);
        return false;
    }
    if (m.orbitSource > 0) {
        // An element-set mission reads its set again from its file.
        Job job;
        ErrorLineMessages messages(err, command);
        // The mission stores the file and the name of its satellite rather than the numbers used
        // here, so a file updated since then gives its newer elements.
        const ElementLookup found = findElementSet(files, m.elementFileName, m.satelliteName, messages, job.elements,
                                                   job.name, &job.fullName);
        if (found != ElementLookup::Found) {
            report(err, elementLookupMessage(found, m.elementFileName, m.satelliteName), command);
            return false;
        }
        const double number = job.elements.satelliteNumber;
        // The number is held as a double. The test guards the conversion, undefined for NaN or
        // infinity, and leaves a zero or negative number out of the catalogue column.
        if (std::isfinite(number) && number > 0) job.catalogueNumber = static_cast<long>(number);
        jobs.push_back(job);
        return true;
    }
    // The simple model from the saved mission, set up as the tracking
    // display does when it resumes it.
    takeSavedMission(s);
    // Works on the mission that takeSavedMission has just put in place, so the two calls cannot
    // change places.
    launchUtcToLocal(s);
    Job job;
    // m refers into the state, so this is the title after the saved mission was taken over. The
    // simple model has one name, used for both.
    job.name = job.fullName = m.title;
    job.elementSet = false;
    jobs.push_back(job);
    return true;
}

// One warning when an element set lies more than ElementAgeLimitDays from
// the window; of many sets (--all), one line that counts them and names
// the farthest.
void warnOfOldElements(const std::vector<Job>& jobs, JulianDay startUtc, JulianDay endUtc, bool all,
                       std::ostream& err) {
    std::size_t sets = 0, old = 0;
    const Job* farthest = nullptr;
    double farthestDays = 0;
    for (const Job& job : jobs) {
        if (!job.elementSet) continue;
        ++sets;
        const double days = elementDistanceDays(job.elements.epochJulianDay, startUtc, endUtc);
        // Written as a negation so that a distance that is not a number is passed over as well.
        if (!(days > ElementAgeLimitDays)) continue;
        ++old;
        // Strictly greater, so of sets equally far away the first in the file is named.
        if (!farthest || days > farthestDays) farthest = &job, farthestDays = days;
    }
    // No set is beyond the limit, or there are no element sets at all.
    if (!farthest) return;
    const long number = static_cast<long>(farthest->elements.satelliteNumber);
    if (!all) {
        report(err, elementAgeWarning(farthest->name, number, farthest->elements.epochJulianDay, startUtc, endUtc));
        return;
    }
    // Counted in whole days from the start of the window, whichever side the epoch lies on: 45.8
    // days is reported as 45.
    const double age = std::floor(std::fabs(startUtc - farthest->elements.epochJulianDay));
    report(err, std::to_string(old) + " of " + std::to_string(sets) + " sets are more than " +
                    formatGeneralBare(ElementAgeLimitDays) + " days from the window; the farthest, " + farthest->name +
                    " (" + std::to_string(number) + "), is " + formatGeneralBare(age) + " days from " +
                    isoDate(startUtc) + "; `zentrack elements fetch` gets current ones");
}

// Every set of an element file or orbit mean-elements message; a set the
// program cannot use is named and left out.
bool readAllSets(FileSystem& files, const std::string& path, std::vector<Job>& jobs, std::ostream& err) {
    const ElementCatalogue catalogue = readElementCatalogue(files, path);
    if (!catalogue.fileFound) {
        report(err, elementLookupMessage(ElementLookup::FileMissing, path, ""));
        return false;
    }
    // An error concerns the file as a whole and ends the command, while the problems reported
    // further down are warnings after which the records are still used.
    if (!catalogue.error.empty()) {
        report(err, "Problems with data in file " + path + ": " + catalogue.error);
        return false;
    }
    for (const std::string& problem : catalogue.problems) report(err, "Problems with data in file " + path + ": " + problem);
    for (const CatalogueRecord& record : catalogue.records) {
        if (!record.usable) {
            // One faulty record does not spoil a catalogue: it is named and left out.
            for (const std::string& line : record.problems) report(err, line);
            report(err, "Problems with data in file " + path + " (record " + std::to_string(record.recordNumber) +
                            " '" + record.setName + "' left out)");
            continue;
        }
        jobs.push_back(jobOf(record));
    }
    // Every record was left out. Failing here upholds the rule that a successful return leaves at
    // least one job, without which jobs[0] in runPasses would be invalid.
    if (jobs.empty()) {
        report(err, "Problems with data in file " + path);
        return false;
    }
    return true;
}

}  // namespace

// Picks one satellite by the same rules as the passes command; the command name given is used in
// the messages. chosen is written just on success. An empty elementFile means the saved mission,
// which may change the state as setUpSavedMission does.
bool chooseCommandSatellite(ProgramState& state, FileSystem& settingsFiles, FileSystem& elementFiles,
                            const std::string& elementFile, const std::string& satellite, const std::string& command,
                            CommandSatellite& chosen, std::ostream& err) {
    if (elementFile.empty()) {
        std::vector<Job> jobs;
        if (!setUpSavedMission(state, settingsFiles, jobs, err, command)) return false;
        chosen = jobs[0];
        return true;
    }
    // The lookup collects its lines instead of printing them, and they are reported whether or not
    // a set was found, as several matches are listed there too.
    std::vector<std::string> lines;
    const std::optional<CatalogueRecord> found = lookUpSatellite(elementFiles, elementFile, satellite, lines);
    for (const std::string& line : lines) report(err, line, command);
    if (!found) return false;
    chosen = jobOf(*found);
    return true;
}

// The ranges and defaults named here are not derived from the parser: a change of a limit in
// parsePassesArguments needs the same change in this text.
std::string passesUsage() {
    return "Usage:\n"
           "  zentrack passes [--elements FILE (--satellite NAME | --all)]\n"
           "                  [--site LAT,LON[,ELEV_M] | --site CITY] [--geodetic]\n"
           "                  [--start YYYY-MM-DDTHH:MM:SS[Z]] [--days N]\n"
           "                  [--min-elevation DEG] [--visible] [--utc]\n"
           "                  [--format text|csv|json] [--adapter KIND] [--classic]\n"
           "                  [--plot DIR [--plot-format png|svg|pdf] [--plot-size PIXELS]\n"
           "                   [--plot-limit N]]\n"
           "                  [--threads N]\n"
           "\n"
           "Predicts the passes of a satellite over the observer's site: the rise (AOS)\n"
           "with its azimuth, the culmination (TCA) with the highest elevation and its\n"
           "azimuth, the set (LOS), the duration, the orbit number at AOS and whether the\n"
           "satellite is sunlit while the sky at the site is dark (the Sun 6 degrees or\n"
           "more below the horizon).\n"
           "\n"
           "Without --elements the mission saved in ZENTRACK.INI in the working directory\n"
           "is used: an element-set mission reads its set again from its file; a simple-\n"
           "model mission uses its inclination, period, launch and corrections, with the\n"
           "launch-point search of the display kind --adapter (vga, ega, ega200,\n"
           "hercules, cga; default vga). --satellite takes the set of FILE with that\n"
           "catalogue number (Alpha-5 too), that whole name (any case) or, failing\n"
           "those, the one set whose name holds NAME; several are listed with their\n"
           "numbers (exit status 1); '*' is the first set, '*N' the N-th. --all takes\n"
           "every set and lists all passes by AOS.\n"
           "\n"
           "  --site LAT,LON[,ELEV_M] degrees north and east, metres (0 when left out)\n"
           "  --site CITY            the first city of ZENTRACK.CTY whose name contains\n"
           "                         CITY, as the F10 site dialog searches (default: the\n"
           "                         site of ZENTRACK.INI, else Kelmarsh, CA)\n"
           "  --geodetic             the latitude is geodetic on the WGS-72 ellipsoid and\n"
           "                         the elevation above it (GPS coordinates); by default\n"
           "                         the site lies on the tracker's spherical Earth\n"
           "  --start TIME           local time of ZENTRACK.INI's UTC offset, or UTC with\n"
           "                         a trailing Z (default: now)\n"
           "  --days N               length of the window, 0 < N <= 60 (default 3)\n"
           "  --min-elevation DEG    the horizon of the passes, -5 to 89 (default 0)\n"
           "  --visible              only passes visible to the eye, with their sunlit times\n"
           "  --utc                  times of the table in UTC rather than local time\n"
           "  --format FORMAT        text (80 columns, default), csv or json\n"
           "  --classic              the classic SGP4 model of the tracking display (near-\n"
           "                         Earth equations for every set) instead of the revised\n"
           "                         one (AIAA 2006-6753: deep space for periods of 225\n"
           "                         minutes and more; WGS-72 old constants both);\n"
           "                         --deep-space is accepted and means the revised model\n"
           "  --plot DIR             a sky chart of each listed pass, written into DIR\n"
           "                         (made when missing) as NUMBER-YYYYMMDDTHHMMSSZ.EXT\n"
           "                         (the AOS in UTC; a simple-model mission's title\n"
           "                         instead of the catalogue number)\n"
           "  --plot-format FORMAT   png (default), svg or pdf\n"
           "  --plot-size PIXELS     the side of a chart, 100 to 8000 (default 800; points\n"
           "                         for pdf)\n"
           "  --plot-limit N         at most N charts, the first passes by AOS (default 50)\n" +
           std::string(ThreadsHelp) +
           "\n"
           "csv has a header line and one row per pass:\n"
           "  satellite,aos_utc,aos_azimuth_deg,tca_utc,tca_elevation_deg,tca_azimuth_deg,\n"
           "  los_utc,los_azimuth_deg,duration_s,orbit_number,sunlit_at_tca,\n"
           "  sun_elevation_deg,sunlit_from_utc,sunlit_to_utc,under_way,\n"
           "  catalogue_number,name,epoch_utc,element_age_days,sunlit_intervals\n"
           "sunlit_from_utc and sunlit_to_utc are the first and last sunlit moment;\n"
           "sunlit_intervals lists every sunlit stretch as from/to;from/to (json: an\n"
           "array of objects with from and to). TCA is found to 0.01 s (--classic:\n"
           "about 0.3 s) and printed to 0.1 s.\n"
           "json is one array of objects with the same names. A pass under way at the\n"
           "start or the end of the window is listed with its real AOS and LOS and marked.\n"
           "\n"
           "Exit status 0 on success (also when the orbit cannot be computed beyond some\n"
           "time: the passes before it are listed); 1 when the file is missing, the\n"
           "satellite is not found, its record is faulty, there is no saved mission, no\n"
           "time of the window can be computed or it has more than 4000000 passes; 2 for\n"
           "wrong arguments.\n";
}

// Fills the request from the arguments, or returns false with the reason in error. Each value is
// checked as it is met; rules that join several options come after the loop, so the order on the
// command line does not matter. On false the request may be partly filled and should not be used.
bool parsePassesArguments(const std::vector<std::string>& args, PassesRequest& r, std::string& error) {
    bool haveSatellite = false;
    std::string plotOption;
    std::vector<BatchOption> options;
    if (!readBatchOptions(args, {"--all", "--geodetic", "--visible", "--utc", "--deep-space", "--classic"},
                          {"--elements", "--satellite", "--site", "--start", "--days", "--min-elevation", "--format",
                           "--adapter", "--plot", "--plot-format", "--plot-size", "--plot-limit", "--threads"},
                          options, r.help, error))
        return false;
    // Help wins over everything that follows, so missing or contradictory options do not hide the
    // usage text.
    if (r.help) return true;
    if (!readModelOption(options, r.model, error)) return false;
    for (const BatchOption& o : options) {
        const std::string& option = o.name;
        const std::string& value = o.value;
        if (option == "--all") r.all = true;
        if (option == "--geodetic") r.geodetic = true;
        if (option == "--visible") r.visible = true;
        if (option == "--utc") r.utc = true;
        // Each branch below sets ok and, where it helps, the text of the accepted range; the one
        // test at the end of the loop builds the message from both.
        bool ok = true;
        std::string range;
        if (option == "--elements") ok = !value.empty(), r.elementFile = value;
        else if (option == "--satellite") ok = !value.empty(), r.satellite = value, haveSatellite = true;
        else if (option == "--adapter") r.adapter = value;
        else if (option == "--site") {
            Site checked;
            // No city list is at hand here, so this finds malformed values early. The city itself
            // is looked up in runPasses, once its file can be read.
            if (chooseSite(value, std::nullopt, checked, error) == SiteChoice::Invalid) return false;
            // Whatever this trial run wrote is dropped, since runPasses chooses the site again and
            // reports then.
            error.clear();
            r.siteText = value;
            r.haveSite = true;
        } else if (option == "--start") {
            ok = parseStart(value, r);
            range = " (YYYY-MM-DDTHH:MM:SS, local time, or UTC with a trailing Z; years 1900 to 2099)";
        } else if (option == "--days") {
            // The comparisons are false for a value that is not a number, so that is refused too.
            ok = parseNumber(value, r.days) && r.days > 0 && r.days <= 60;
            range = " (more than 0, at most 60)";
        } else if (option == "--min-elevation") {
            ok = parseNumber(value, r.minElevationDeg) && r.minElevationDeg >= -5 && r.minElevationDeg <= 89;
            range = " (-5 to 89 degrees)";
        } else if (option == "--threads") {
            ok = parseThreadCount(value, r.threads);
            range = " (a whole number from 1 to 256)";
        } else if (option == "--plot") {
            ok = !value.empty(), r.plotFolder = value;
        } else if (option == "--plot-format") {
            ChartFormat format;
            ok = parseChartFormat(value, format), r.plotFormat = value;
            range = " (png, svg or pdf)";
            plotOption = option;
        } else if (option == "--plot-size") {
            double size = 0;
            // Comparing with the floor refuses fractions: 800 passes and 800.5 does not.
            ok = parseNumber(value, size) && size >= 100 && size <= 8000 && size == std::floor(size);
            r.plotSize = static_cast<int>(size);
            range = " (a whole number of pixels, 100 to 8000)";
            // Remembers which plot option was given last, so that the message about a missing
            // --plot can name it.
            plotOption = option;
        } else if (option == "--plot-limit") {
            double limit = 0;
            ok = parseNumber(value, limit) && limit >= 1 && limit <= 100000 && limit == std::floor(limit);
            r.plotLimit = static_cast<int>(limit);
            range = " (a whole number, 1 to 100000)";
            plotOption = option;
        } else if (option == "--format") {
            ok = value == "text" || value == "csv" || value == "json";
            r.format = value == "csv" ? PassFormat::Csv : value == "json" ? PassFormat::Json : PassFormat::Text;
            range = " (text, csv or json)";
        }
        if (!ok) {
            error = "invalid value '" + value + "' for " + option + range;
            return false;
        }
    }
    AdapterKind adapter;
    // Checked after the loop, so the default kind goes through the same test as one given by the
    // user.
    if (!parseAdapterOption(r.adapter, adapter)) {
        error = "unknown display kind '" + r.adapter + "' for --adapter (vga, ega, ega200, hercules, cga)";
        return false;
    }
    // Format, size and limit of charts mean nothing without a folder, so they are refused instead
    // of being silently ignored.
    if (!plotOption.empty() && r.plotFolder.empty()) {
        error = plotOption + " needs --plot DIR";
        return false;
    }
    if (r.all && haveSatellite) {
        error = "give either --satellite NAME or --all, not both";
        return false;
    }
    // Both options choose from a file, so without one they would be ignored and the saved mission
    // used in their place.
    if (r.elementFile.empty() && (r.all || haveSatellite)) {
        error = (r.all ? std::string("--all") : std::string("--satellite")) + " needs --elements FILE";
        return false;
    }
    if (!r.elementFile.empty() && !r.all && !haveSatellite) {
        error = "--elements needs --satellite NAME or --all";
        return false;
    }
    return true;
}

// Runs a checked request from start to finish and returns the exit status. The steps depend on
// each other: the site and clock settings come first, then the jobs, the window, the search, the
// merged list, the zone of the shown times and finally the output.
int runPasses(const PassesRequest& r, FileSystem& settingsFiles, FileSystem& elementFiles, const PassesIo& io) {
    BatchSession session(r.adapter, settingsFiles);
    ProgramState& state = session.state;
    if (r.haveSite) {
        std::string message;
        const SiteChoice site = chooseSite(r.siteText, readCityFile(settingsFiles), state.site, message);
        if (!message.empty()) report(io.err, message);
        // A city that is not found ends the command; falling back on the saved site would give
        // passes for the wrong place.
        if (site == SiteChoice::CityNotFound) return 1;
    }
    updateZoneLabel(state);

    std::vector<Job> jobs;
    if (r.elementFile.empty()) {
        if (!setUpSavedMission(state, settingsFiles, jobs, io.err)) return 1;
    } else if (r.all) {
        if (!readAllSets(elementFiles, r.elementFile, jobs, io.err)) return 1;
    } else {
        std::vector<std::string> lines;
        const std::optional<CatalogueRecord> found = lookUpSatellite(elementFiles, r.elementFile, r.satellite, lines);
        for (const std::string& line : lines) report(io.err, line);
        if (!found) return 1;
        // One satellite gives a list of one, so the search and the output below need no separate
        // path for it.
        jobs.push_back(jobOf(*found));
    }

    RunSettings run;
    const double offset = state.clockSettings.totalOffsetSeconds;
    // In whole microseconds, so that a local start and the same instant in
    // UTC give the same window.
    const CivilMicros start = r.haveStart ? r.start : io.nowLocal;
    const bool local = !(r.haveStart && r.startIsUtc);
    // The offset is what is added to UTC to get local time, so it is subtracted here: 14:00 at an
    // offset of -7 hours is 21:00 UTC. A start with a trailing Z is taken as it is; without
    // --start the present local time is used.
    run.startUtc = julianDayOfCivil(start - (local ? static_cast<CivilMicros>(std::llround(offset * 1e6)) : 0));
    run.days = r.days;
    run.minElevationDeg = r.minElevationDeg;
    run.siteModel = r.geodetic ? SiteModel::Geodetic : SiteModel::Spherical;
    run.site = state.site;
    run.displayKind = state.display.kind;
    run.model = r.model;
    run.visibleOnly = r.visible;

    warnOfOldElements(jobs, run.startUtc, run.startUtc + run.days, r.all, io.err);

    // The mission is passed on just when the job uses the simple model. A thread count on the
    // command line goes before the one in io.
    std::vector<JobResult> results =
        searchAll(jobs, jobs[0].elementSet ? nullptr : &state.mission, run, r.threads ? r.threads : io.threads,
                  io.progressFd, io.maxKeptPasses);
    if (results.empty()) {
        // 100,000 sets of low orbits over 3 days have some 1.8 million.
        report(io.err, "more than " + std::to_string(io.maxKeptPasses) +
                           " passes in the window; give fewer sets, fewer --days or a higher --min-elevation");
        return 1;
    }

    // Every pass once in memory: each job's passes are moved to the list
    // and let go.
    std::size_t total = 0;
    // Counted first so that the list is reserved once; growing it step by step would hold an old
    // and a new copy at the same time.
    for (const JobResult& res : results) total += res.passes.size();
    std::vector<FoundPass> all;
    all.reserve(total);
    std::vector<std::string> notes;
    std::size_t uncomputable = 0, steady = 0;
    Output output{r, state, run, "", 0};
    std::size_t movedSinceRelease = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
        JobResult& res = results[i];
        for (FoundPass& f : res.passes) {
            // From here on a pass no longer lies under its job, so the index is what links the
            // two.
            f.job = i;
            all.push_back(f);
        }
        movedSinceRelease += res.passes.size();
        // Swapping with an empty vector frees the memory; clear() would keep the capacity.
        std::vector<FoundPass>().swap(res.passes);
        // Every 16 MB or so of passes moved, their old memory goes back.
        if (movedSinceRelease * sizeof(FoundPass) > (16u << 20)) {
            releaseFreedMemory();
            movedSinceRelease = 0;
        }
        if (res.nothingComputable) ++uncomputable;
        std::string note = output.notice(jobs[i].fullName, res);
        if (res.launchAfterWindow)
            note = jobs[i].fullName + " is launched at " + isoSeconds(*res.launchAfterWindow) + ", after the window";
        // A note that the text table shows is said once on a terminal.
        const bool inTable = io.oneTerminal && r.format == PassFormat::Text;
        if (!note.empty()) {
            // With --all the table shows just a count of these satellites, so each one's note
            // still goes to the error stream.
            if (!(inTable && !r.all)) report(io.err, note);
            ++steady;
            if (!r.all) notes.push_back(note);
        }
        if (res.failedFrom) {
            const std::string n = jobs[i].fullName + ": orbit cannot be computed from " + isoSeconds(*res.failedFrom);
            // This note is in the table with --all as well, so one shared terminal is reason
            // enough to leave it out here.
            if (!inTable) report(io.err, n);
            notes.push_back(n);
        }
    }
    if (r.all && steady > 0)
        notes.push_back(std::to_string(steady) + " of " + std::to_string(jobs.size()) +
                        " sets have no pass in the window (never rise or never set)");
    // By AOS, passes of the same AOS in the order of their sets; in place,
    // as a stable sort would take a second list's memory.
    std::sort(all.begin(), all.end(), [](const FoundPass& a, const FoundPass& b) {
        // Comparing the job index for equal times gives the same order on every run although
        // std::sort is not stable and the searches ran on several threads.
        return a.pass.aos.utc != b.pass.aos.utc ? a.pass.aos.utc < b.pass.aos.utc : a.job < b.job;
    });

    if (r.utc) {
        // The label may be blank in the settings, in which case the plain word is used. The offset
        // stays 0, so the shown times are UTC.
        output.zone = trimmed(state.clockSettings.utcLabel);
        if (output.zone.empty()) output.zone = "UTC";
    } else {
        output.offsetSeconds = offset;
        output.zone = trimmed(state.clockSettings.zoneLabel);
        if (output.zone.empty()) {
            // Without a label the zone is built from the offset: -12600 s is -3.5 hours and gives
            // UTC-3.5. The sign is written separately so that positive offsets get a plus.
            const double hours = offset / 3600.0;
            output.zone = std::string("UTC") + (hours < 0 ? "-" : "+") + trimmed(formatGeneral(std::fabs(hours)));
        }
    }
    switch (r.format) {
        case PassFormat::Csv: output.csv(io.out, jobs, all); break;
        case PassFormat::Json: output.json(io.out, jobs, all); break;
        case PassFormat::Text: output.text(io.out, jobs, all, notes); break;
    }
    // The table is finished before the charts begin, so if it cannot be written the command ends
    // without drawing any.
    if (!finishOutput(io.out, io.err, "passes")) return 1;
    if (!r.plotFolder.empty()) {
        const ChartWriter charts{output, jobs, jobs[0].elementSet ? nullptr : &state.mission, io.err};
        if (charts.write(all) != 0) return 1;
    }
    // Failure means that no job at all could be computed. With --all a few decayed satellites do
    // not change the status, and finding no passes is a success.
    return uncomputable == jobs.size() ? 1 : 0;
}

// The entry from the command line: parses, answers --help, gathers the files and streams and hands
// over to the other runPasses. Wrong arguments return 2, to be told apart from the 1 of a failed
// run.
int runPasses(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const std::vector<std::string> args = commandArguments(argc, argv);
    PassesRequest request;
    std::string error;
    if (!parsePassesArguments(args, request, error)) {
        // The message can quote what the user typed, so it goes through visibleText before it is
        // printed.
        err << "zentrack passes: " << visibleText(error) << "\n" << "Try 'zentrack passes --help'.\n";
        return 2;
    }
    if (request.help) {
        return writeWholeOutput(out, err, "passes", passesUsage()) ? 0 : 1;
    }
    CommandFiles files(request.elementFile, argv[0]);
    PassesIo io{out, err, hostLocalNow(), STDERR_FILENO, 0};
    // Tells the run whether both streams end on the same screen, which decides if notes are
    // repeated outside the table.
    io.oneTerminal = sameTerminal(STDOUT_FILENO, STDERR_FILENO);
    return runPasses(request, files.settings, files.elements, io);
}

}  // namespace zentrack
