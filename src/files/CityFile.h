// The city file "ZENTRACK.CTY": one record per line, a quoted city name and
// the longitude (east positive), latitude (north positive) and elevation in
// metres, separated by commas. A search reads the file once into memory and
// takes records one after another; new records are appended at the end.
#pragma once

#include <optional>
#include <string>

#include "files/ItemFile.h"
#include "platform/FileSystem.h"

namespace zentrack {

inline constexpr const char* CityFileName = "ZENTRACK.CTY";

struct CityRecord {
    std::string name;
    double longitudeDeg = 0;
    double latitudeDeg = 0;
    double elevationM = 0;
    // A record that cannot be used (see CityReader::next); the search
    // passes over it.
    bool faulty = false;
};

// The city file's text: the working directory's file, else the one of the
// data folder; nothing when neither exists or can be read.
std::optional<std::string> readCityFile(FileSystem& files);

// Reads records from a city file's text, which it keeps. Records are any
// four consecutive items.
class CityReader {
public:
    explicit CityReader(std::string text) : text_(std::move(text)), reader_(text_) {}
    CityReader(const CityReader&) = delete;
    CityReader& operator=(const CityReader&) = delete;

    // The next record; false at the end of the file, also when the last
    // record lacks some of its items (those items are then not a record).
    // A record is faulty when a number item is not a number or lies outside
    // the site's range (ValueRanges.h; its values are then 0), or when its
    // name has no closing quote on its line: such a name is a record of its
    // own, so the next line starts the next record.
    bool next(CityRecord& record);

private:
    std::string text_;
    ItemReader reader_;
};

// True when the name, turned to capitals (a-z), contains the search text
// (already in capitals).
bool cityNameMatches(const std::string& name, const std::string& upperSearch);

// One record as a line of the file, ending in CR LF; a double quote in the
// name is written as an apostrophe.
std::string cityRecordLine(const CityRecord& record);

// Appends one record to the working directory's city file. When only the
// data folder has the file, it is first copied into the working directory,
// so the shipped file is never written. A file whose last line has no line
// end gets CR LF first, so the record starts a line of its own. Throws
// FileError when the file cannot be written.
void appendCityRecord(FileSystem& files, const CityRecord& record);

}  // namespace zentrack
