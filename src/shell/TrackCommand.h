// zentrack track SATELLITE: from nothing to the tracking display of one
// satellite. The set is found in the element files of the working folder
// when one is fresh, else fetched as "zentrack elements fetch" does; the
// tracker then starts straight into its tracking display, as after F2.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "core/Context.h"
#include "orbit/ElementDialog.h"
#include "platform/FileSystem.h"
#include "platform/HttpClient.h"

namespace zentrack {

// A set found closer than this to the program clock is tracked without a
// download.
inline constexpr double FreshElementDays = 2;

// One record of a two-line element file, as written.
struct SatelliteRecord {
    std::string name, line1, line2;
    std::string fileName;
    long catalogueNumber = 0;
    JulianDay epochUtc = 0;
};

// The records of a two-line element file's text whose lines carry a
// catalogue number and an epoch; others are passed over.
std::vector<SatelliteRecord> satelliteRecords(const std::string& text, const std::string& fileName);

// Which records a SATELLITE of the command line means, by the batch
// commands' satellite lookup over all the records: a catalogue number
// (digits, or Alpha-5: a letter and four digits) every record of that
// number; a name the records whose name equals it (trimmed, any case),
// else those whose name holds it, when they are all one satellite.
// 'candidates' lists one record of each satellite a name fits when it
// fits several.
struct SatelliteMatch {
    std::vector<const SatelliteRecord*> records;     // all of one satellite
    std::vector<const SatelliteRecord*> candidates;  // one per satellite, when several
};
SatelliteMatch matchSatellite(const std::vector<SatelliteRecord>& records, const std::string& query);

// The catalogue number a SATELLITE text names, if it is one.
std::optional<long> queryCatalogueNumber(const std::string& query);

// What track works with.
struct TrackServices {
    FileSystem& work;    // the working folder
    FileSystem* cache;   // the download cache; none without a home folder
    HttpClient& http;
    std::int64_t nowUnixSeconds;
    std::ostream& err;
};

struct TrackRequest {
    std::string satellite;
    std::optional<std::string> elementFile;  // --elements (a file of the working folder)
    std::string baseUrl;                     // empty: the public service
    double timeoutSeconds = 60;
};

// Finds the set to track, fetching it when no local set is fresh (less than
// FreshElementDays from programUtc). Reports on err what it did (the file
// written, with its folder) and why it failed; nothing with the status to
// end with (1) when there is no set to track.
std::optional<AcceptedElementSet> chooseTrackedSet(const TrackRequest& request, JulianDay programUtc,
                                                   TrackServices& services, int& status);

// The lines of the notice screen for a set more than ElementAgeLimitDays
// from the program clock.
std::vector<std::string> oldElementNotice(const AcceptedElementSet& set, long catalogueNumber, JulianDay programUtc);

// The first screen of a track run: the notice for old elements (unless the
// orbit cannot be computed at the program clock, which the tracking
// display then reports), then the set becomes the mission as after F2 and
// the tracking display starts.
Next trackAtStart(Context& ctx, const AcceptedElementSet& set);

}  // namespace zentrack
