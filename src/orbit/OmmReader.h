// Orbit mean-elements messages (CCSDS OMM) as the public element-set
// services publish them: CSV, XML, JSON and KVN. Each format is read into
// the same field list per object (keyword and text value), which one
// conversion checks and turns into an OmmRecord. Field names and units are
// those of the OMM: EPOCH in ISO form, MEAN_MOTION in revolutions per day,
// angles in degrees; BSTAR, MEAN_MOTION_DOT and MEAN_MOTION_DDOT as in the
// two-line set.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/ProgramState.h"

namespace zentrack {

enum class OmmFormat { None, Csv, Xml, Json, Kvn };

// The format a text is written in, told by its content; None for anything
// else (a two-line element file among others).
OmmFormat detectOmmFormat(const std::string& text);

// One object's keywords and their text values, as the file writes them.
using OmmFields = std::map<std::string, std::string>;

// The objects of a file in one format. A file that cannot be read as a
// whole (broken syntax) gives an error and no objects.
struct OmmFieldSets {
    std::vector<OmmFields> objects;
    std::string error;
};

// What a reading may take: at most maxObjects objects (more give an error
// and none), and no longer than until timeUp returns true (asked now and
// then; an error and no objects). The public services' whole catalogue
// holds some 30,000 objects.
constexpr std::size_t MaxOmmObjects = 100000;
struct OmmReadLimits {
    std::size_t maxObjects = MaxOmmObjects;
    std::function<bool()> timeUp;
};

// The readers take time and memory in proportion to the text.
OmmFieldSets readOmmCsv(const std::string& text, const OmmReadLimits& limits = {});
OmmFieldSets readOmmKvn(const std::string& text, const OmmReadLimits& limits = {});
OmmFieldSets readOmmXml(const std::string& text, const OmmReadLimits& limits = {});   // OmmXml.cc
OmmFieldSets readOmmJson(const std::string& text, const OmmReadLimits& limits = {});  // OmmJson.cc

// Counts the objects of a reading against its limits: false, with the
// error set, once the reading must stop.
class OmmObjectCount {
public:
    explicit OmmObjectCount(const OmmReadLimits& limits) : limits_(limits) {}
    // One more object.
    bool add(std::string& error);
    // A step of the reading (a line, an element, a value): the time limit
    // is looked at every 4096 of them.
    bool step(std::string& error);

private:
    const OmmReadLimits& limits_;
    std::size_t objects_ = 0, steps_ = 0;
};

// The epoch as the calendar gives it.
struct OmmEpoch {
    int year = 0;
    int dayOfYear = 0;         // 1 = 1 January
    double secondsOfDay = 0;   // 0 <= s < 86400
};

// One object with its values checked for form (numbers, a valid epoch, a
// catalogue number), not for what a two-line set can hold.
struct OmmRecord {
    std::string objectName, objectId, classification;
    long catalogueNumber = 0;
    OmmEpoch epoch;
    double meanMotion = 0, eccentricity = 0, inclinationDeg = 0, raanDeg = 0, argPericenterDeg = 0,
           meanAnomalyDeg = 0;
    double bstar = 0, meanMotionDot = 0, meanMotionDdot = 0;
    int ephemerisType = 0;
    long elementSetNumber = 999, revolutionNumber = 0;
};

// The objects of a file and, for each one left out, a line saying which
// object and why.
struct OmmReadResult {
    OmmFormat format = OmmFormat::None;
    std::vector<OmmRecord> records;
    std::vector<std::string> problems;
    std::string error;  // the file as a whole could not be read
};

// Reads a text in any of the four formats (detected by content).
OmmReadResult readOmm(const std::string& text, const OmmReadLimits& limits = {});

// Checks one object's fields and converts them; false with the reason.
bool ommRecordFromFields(const OmmFields& fields, OmmRecord& record, std::string& problem);

// The element set of a record with the full precision of its values, for
// the propagator as after a read of a two-line set (epoch and units
// converted). False with the reason when the program cannot use it.
bool elementSetFromOmm(const OmmRecord& record, ElementSet& elements, std::string& problem);

}  // namespace zentrack
